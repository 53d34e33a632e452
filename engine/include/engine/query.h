// Finding nodes in the tree and asking whether they are on the screen; used by tests and scripted play.
#pragma once

#include "engine/geometry.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Node;
class Sprite;
class Label;

// Every node under root (root included), depth first in drawing order.
void forEachNode(Node* root, const std::function<void(Node*)>& fn);
std::vector<Node*> findAll(Node* root, const std::function<bool(Node*)>& pred);
Node* findFirst(Node* root, const std::function<bool(Node*)>& pred);

std::vector<Sprite*> spritesShowing(Node* root, std::string_view file);
Node* findByTag(Node* root, int tag);
Node* findByName(Node* root, std::string_view name);
template <class T> T* findType(Node* root) {
    return dynamic_cast<T*>(findFirst(root, [](Node* n) { return dynamic_cast<T*>(n) != nullptr; }));
}

// Drawn: it would put at least one pixel on the screen. Inside the running scene, visible with all its
// ancestors, effective opacity above 0, a box of positive width and height that overlaps the inside of the
// window (touching its edge from outside is not enough); a progress bar (or its picture) only where its
// percentage shows some of the picture.
bool isDrawn(const Node* node);
bool anyDrawn(const std::vector<Sprite*>& sprites);
// A label showing exactly this text that is drawn.
bool textDrawn(Node* root, std::string_view text);

// The unqualified class name of a node's dynamic type, e.g. "HelloWorld".
std::string className(const Node* node);

} // namespace eng
