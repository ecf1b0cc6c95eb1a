#pragma once
// Builds node trees and timelines from layout files (docs/layout-format.md). Nothing in a file
// can crash the game: a broken file is logged with its name and yields nothing, a broken part
// of a file is logged and skipped while the rest loads.

#include <memory>
#include <string>

#include "engine/layout/TimelineData.h"

namespace mv {

class Node;
class Timeline;

struct LoadedLayout {
    Node* root = nullptr;          // autoreleased; null when the file could not be used
    Timeline* timeline = nullptr;  // autoreleased; an empty timeline when the file has none
};

class LayoutLoader {
public:
    // Largest layout file accepted.
    static constexpr size_t kMaxFileBytes = 4u * 1024u * 1024u;

    // The node tree of a layout file (resolved through the search paths); null on failure.
    static Node* createNode(const std::string& file);
    // The timeline of a layout file, to run on a tree built from the same file. A file without
    // a timeline (or that cannot be read) gives an empty timeline, never null.
    static Timeline* createTimeline(const std::string& file);
    // Both at once from one read of the file.
    static LoadedLayout load(const std::string& file);
    // From text; `source` names it in log lines.
    static LoadedLayout loadFromString(const std::string& json, const std::string& source);
    // Parsed timelines are kept per file.
    static void clearCache();
};

// Fits node to the visible size of the screen, then runs the layout pass over its tree: nodes
// marked `fill` take their parent's size, nodes with a `percent_position` are placed there. The
// node is the screen's background: on a screen of another shape it fills the whole view.
void fitToScreen(Node* node);
// The layout pass alone, from node down.
void doLayoutPass(Node* node);

}  // namespace mv
