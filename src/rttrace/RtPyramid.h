#pragma once
// Extremes of one channel's samples over any index range in a few steps, however long the range: a pyramid
// of nodes, each the lowest and highest of a run of samples (16 at the first level, twice as many at each
// level above). The paint asks it for the samples of one pixel column, so a two-hour window costs about what
// a ten-second one does, and every column shows exactly its own samples.

#include <cstddef>
#include <cstdint>
#include <vector>

class RtPyramid {
public:
    static constexpr size_t kBase = 16; // samples of a first-level node

    // The lowest and highest sample of a range and where each first occurs.
    struct Extremes {
        float min = 0, max = 0;
        size_t minAt = 0, maxAt = 0;
    };

    void clear() { m_levels.clear(); }

    // Adds the nodes that the samples appended since the last call complete.
    template <class T> void update(const std::vector<T>& values) {
        if (m_levels.empty())
            m_levels.emplace_back();
        auto& first = m_levels[0];
        while ((first.size() + 1) * kBase <= values.size()) {
            const size_t at = first.size() * kBase;
            Node node = leaf(values[at], at);
            for (size_t i = 1; i < kBase; ++i)
                merge(node, leaf(values[at + i], at + i));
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

    // The extremes of samples [first, last), first < last <= values.size(); samples that no node covers
    // yet are read one by one.
    template <class T> Extremes query(const std::vector<T>& values, size_t first, size_t last) const {
        Node acc = leaf(values[first], first);
        size_t j = first + 1;
        while (j < last) {
            int level = -1;
            size_t size = kBase;
            while (static_cast<size_t>(level + 1) < m_levels.size() && j % size == 0 && j + size <= last &&
                   j / size < m_levels[level + 1].size()) {
                ++level;
                size *= 2;
            }
            if (level < 0) {
                merge(acc, leaf(values[j], j));
                ++j;
                continue;
            }
            size /= 2;
            merge(acc, m_levels[level][j / size]);
            j += size;
        }
        return {acc.min, acc.max, acc.minAt, acc.maxAt};
    }

private:
    struct Node {
        float min, max;
        uint32_t minAt, maxAt;
    };
    template <class T> static Node leaf(T v, size_t at) {
        const float x = static_cast<float>(v);
        return {x, x, static_cast<uint32_t>(at), static_cast<uint32_t>(at)};
    }
    // `later` follows `node` in time: on a tie the earlier sample stays.
    static void merge(Node& node, const Node& later) {
        if (later.min < node.min) {
            node.min = later.min;
            node.minAt = later.minAt;
        }
        if (later.max > node.max) {
            node.max = later.max;
            node.maxAt = later.maxAt;
        }
    }

    std::vector<std::vector<Node>> m_levels;
};
