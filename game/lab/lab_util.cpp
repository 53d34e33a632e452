/*
 * Follows a node's parents up to the topmost one and compares that with the Director's running
 * scene.
 */
#include "lab/lab_util.h"

#include "engine/director.h"
#include "engine/node.h"

namespace lab {

bool isLeaving(const eng::Node* node) {
    if (!node || !eng::Director::exists()) return true;
    const eng::Node* root = node;
    while (root->parent())
        root = root->parent();
    return root != eng::Director::get().runningScene();
}

} // namespace lab
