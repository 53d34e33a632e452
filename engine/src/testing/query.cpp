#include "engine/query.h"

#include "engine/director.h"
#include "engine/label.h"
#include "engine/node.h"
#include "engine/sprite.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace eng {

void forEachNode(Node* root, const std::function<void(Node*)>& fn) {
    if (!root) return;
    fn(root);
    for (auto& c : root->children())
        forEachNode(c.get(), fn);
}

std::vector<Node*> findAll(Node* root, const std::function<bool(Node*)>& pred) {
    std::vector<Node*> out;
    forEachNode(root, [&](Node* n) {
        if (pred(n)) out.push_back(n);
    });
    return out;
}

Node* findFirst(Node* root, const std::function<bool(Node*)>& pred) {
    auto all = findAll(root, pred);
    return all.empty() ? nullptr : all.front();
}

std::vector<Sprite*> spritesShowing(Node* root, std::string_view file) {
    std::vector<Sprite*> out;
    forEachNode(root, [&](Node* n) {
        if (auto* s = dynamic_cast<Sprite*>(n); s && s->fileName() == file) out.push_back(s);
        // A progress bar's picture is not a child; look at it too.
        if (auto* p = dynamic_cast<ProgressTimer*>(n);
            p && p->sprite()->fileName() == file && p->percentage() > 0)
            out.push_back(p->sprite());
    });
    return out;
}

Node* findByTag(Node* root, int tag) {
    return findFirst(root, [tag](Node* n) { return n->tag() == tag; });
}

Node* findByName(Node* root, std::string_view name) {
    return findFirst(root, [name](Node* n) { return n->name() == name; });
}

namespace {
// A progress bar's picture hangs off its bar rather than the tree.
const Node* owningBar(const Node* sprite, Node* root) {
    const Node* found = nullptr;
    forEachNode(root, [&](Node* n) {
        if (auto* p = dynamic_cast<ProgressTimer*>(n); p && p->sprite() == sprite) found = p;
    });
    return found;
}
} // namespace

bool isDrawn(const Node* node) {
    if (!node || !Director::exists()) return false;
    Scene* scene = Director::get().runningScene();
    if (!scene) return false;
    // A progress bar's picture hangs off its bar rather than the tree: the bar places it.
    const Node* placed = node;
    if (!node->parent() && node != scene) {
        placed = owningBar(node, scene);
        if (!placed || !node->visible()) return false;
    }
    const Node* top = placed;
    for (const Node* p = placed; p; p = p->parent()) {
        if (!p->visible()) return false;
        top = p;
    }
    if (top != scene) return false;
    // Effective opacity: the node's own, times its ancestors' where they cascade.
    unsigned opacity = node->opacity();
    for (const Node* p = node->parent(); p; p = p->parent())
        if (p->cascadesOpacity()) opacity = opacity * p->opacity() / 255;
    if (opacity == 0) return false;

    Rect box = placed->worldBoundingBox();
    // A bar covers only the share of its picture that its percentage shows.
    if (auto* bar = dynamic_cast<const ProgressTimer*>(placed)) {
        if (bar->percentage() <= 0) return false;
        const Rect f = bar->visibleFraction();
        box = {box.minX() + f.minX() * box.size.width, box.minY() + f.minY() * box.size.height,
               f.size.width * box.size.width, f.size.height * box.size.height};
    }
    // At least one pixel: a box of no width or height draws nothing, and one that only touches the screen's
    // edge from outside lies beside it.
    if (!(box.size.width > 0 && box.size.height > 0)) return false;
    return box.minX() < Director::kDesignWidth && box.maxX() > 0 && box.minY() < Director::kDesignHeight &&
           box.maxY() > 0;
}

bool anyDrawn(const std::vector<Sprite*>& sprites) {
    for (auto* s : sprites)
        if (isDrawn(s)) return true;
    return false;
}

bool textDrawn(Node* root, std::string_view text) {
    bool found = false;
    forEachNode(root, [&](Node* n) {
        if (auto* l = dynamic_cast<Label*>(n); l && l->string() == text && isDrawn(l)) found = true;
    });
    return found;
}

std::string className(const Node* node) {
    const char* mangled = typeid(*node).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                             std::free);
    std::string name = status == 0 && d ? d.get() : mangled;
    auto pos = name.rfind("::");
    return pos == std::string::npos ? name : name.substr(pos + 2);
}

} // namespace eng
