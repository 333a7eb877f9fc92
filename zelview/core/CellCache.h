#pragma once
// The decoded cells the viewer has shown last, so that a repaint decodes nothing: a cache of
// a fixed number of bytes that forgets the cell used longest ago (the last one asked for is
// always kept). Only cells on screen are ever asked for, so the memory stays that of a few
// screens whatever the bank's size.
#include <cstdint>
#include <list>
#include <optional>
#include <unordered_map>

#include "zelview/core/Document.h"

namespace zelview {

// Part of an image as it is shown: `width` x `height` of its pixels from (x, y), sampled
// (nearest) to `shownWidth` x `shownHeight`.
struct CellView {
    std::uint32_t x = 0, y = 0, width = 0, height = 0, shownWidth = 0, shownHeight = 0;
    bool operator==(const CellView&) const = default;
};

class CCellCache {
public:
    explicit CCellCache(std::size_t budget = 32u << 20) : m_budget(budget) {}

    // Cell k whole, or the part of it `view` shows (what a cell larger than it is shown needs).
    const Cell& Get(const CDocument& doc, std::uint64_t k, const std::optional<CellView>& view = std::nullopt) {
        const Key key{k, view};
        if (const auto it = m_index.find(key); it != m_index.end()) {
            m_order.splice(m_order.begin(), m_order, it->second);
            return it->second->second;
        }
        ++m_decoded;
        m_order.emplace_front(key, view ? doc.ReadSampled(k, Samples(view->x, view->width, view->shownWidth),
                                                          Samples(view->y, view->height, view->shownHeight))
                                        : doc.Read(k));
        m_index[key] = m_order.begin();
        m_bytes += Bytes(m_order.front().second);
        while (m_bytes > m_budget && m_order.size() > 1) {
            m_bytes -= Bytes(m_order.back().second);
            m_index.erase(m_order.back().first);
            m_order.pop_back();
        }
        return m_order.front().second;
    }
    void Clear() {
        m_order.clear();
        m_index.clear();
        m_bytes = 0;
    }
    std::size_t Size() const { return m_order.size(); }
    std::size_t Budget() const { return m_budget; }
    // The bytes the cells kept take.
    std::size_t Held() const { return m_bytes; }
    // How many cells were read from the document (not found here) so far.
    std::uint64_t Decoded() const { return m_decoded; }

private:
    struct Key {
        std::uint64_t k;
        std::optional<CellView> view;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            std::size_t h = std::hash<std::uint64_t>()(key.k);
            if (key.view)
                for (const std::uint32_t v : {key.view->x, key.view->y, key.view->width, key.view->height, key.view->shownWidth,
                                              key.view->shownHeight})
                    h = h * 1000003u ^ v;
            return h;
        }
    };
    // What a cell holds, with a little for its bookkeeping.
    static std::size_t Bytes(const Cell& cell) { return cell.pixels.size() + cell.fault.size() + 64; }

    std::size_t m_budget;
    std::size_t m_bytes = 0;
    std::uint64_t m_decoded = 0;
    std::list<std::pair<Key, Cell>> m_order;  // most recent first
    std::unordered_map<Key, std::list<std::pair<Key, Cell>>::iterator, KeyHash> m_index;
};

}  // namespace zelview
