#pragma once
// Extremes of one channel's samples over any index range in a few steps, however long the range: a pyramid
// of nodes, each the lowest and highest of a run of samples (8 at the first level, twice as many at each
// level above). The paint asks it for the samples of one pixel column, so a two-hour window costs about what
// a ten-second one does, and every column shows exactly its own samples.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class RtPyramid {
public:
    static constexpr size_t kBase = 8; // samples of a first-level node

    // The lowest and highest sample of a range.
    struct Extremes {
        float min = 0, max = 0;
    };

    void clear() { m_levels.clear(); }

    // Adds the nodes that the samples appended since the last call complete.
    template <class T> void update(const std::vector<T>& values) {
        if (m_levels.empty())
            m_levels.emplace_back();
        auto& first = m_levels[0];
        while ((first.size() + 1) * kBase <= values.size()) {
            const size_t at = first.size() * kBase;
            Node node = leaf(values[at]);
            for (size_t i = 1; i < kBase; ++i)
                merge(node, leaf(values[at + i]));
            first.push_back(node);
        }
        // Each level pairs the nodes of the one below; a level starts once the one below has a pair.
        for (size_t level = 1; m_levels[level - 1].size() >= 2; ++level) {
            if (level == m_levels.size())
                m_levels.emplace_back();
            const auto& below = m_levels[level - 1];
            auto& nodes = m_levels[level];
            while ((nodes.size() + 1) * 2 <= below.size()) {
                Node node = below[nodes.size() * 2];
                merge(node, below[nodes.size() * 2 + 1]);
                nodes.push_back(node);
            }
        }
    }

    // The extremes of samples [first, last), first < last <= values.size(): the samples before the first
    // whole first-level node and after the last one one by one, the nodes between as a segment tree
    // covers them (at most two a level).
    template <class T> Extremes query(const std::vector<T>& values, size_t first, size_t last) const {
        Node acc = leaf(values[first]);
        size_t j = first + 1;
        const size_t covered = m_levels.empty() ? 0 : m_levels[0].size() * kBase;
        const size_t headEnd = std::min(last, (j + kBase - 1) / kBase * kBase);
        for (; j < headEnd; ++j)
            merge(acc, leaf(values[j]));
        const size_t tailStart = std::max(j, std::min(last / kBase * kBase, covered));
        size_t lo = j / kBase, hi = tailStart / kBase;
        for (size_t level = 0; lo < hi; ++level) {
            const auto& nodes = m_levels[level];
            if (level + 1 == m_levels.size()) {
                for (; lo < hi; ++lo)
                    merge(acc, nodes[lo]);
                break;
            }
            if (lo & 1)
                merge(acc, nodes[lo++]);
            if (hi & 1)
                merge(acc, nodes[--hi]);
            lo >>= 1;
            hi >>= 1;
        }
        for (j = tailStart; j < last; ++j)
            merge(acc, leaf(values[j]));
        return {acc.min, acc.max};
    }

private:
    struct Node {
        float min, max;
    };
    template <class T> static Node leaf(T v) {
        const float x = static_cast<float>(v);
        return {x, x};
    }
    static void merge(Node& node, const Node& other) {
        node.min = std::min(node.min, other.min);
        node.max = std::max(node.max, other.max);
    }

    std::vector<std::vector<Node>> m_levels;
};
