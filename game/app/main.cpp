// Placeholder entry point until the platform layer lands.
int main() { return 0; }
