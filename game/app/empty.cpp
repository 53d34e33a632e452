// Keeps the game library non-empty on every configuration.
