#pragma once
// The decoded cells the viewer has shown last, so that a repaint decodes nothing: a cache of
// a fixed number of bytes that forgets the cell used longest ago (the last one asked for is
// always kept). Only cells on screen are ever asked for, so the memory stays that of a few
// screens whatever the bank's size.
#include <cstdint>
#include <list>
#include <unordered_map>

#include "zelview/core/Document.h"

namespace zelview {

class CCellCache {
public:
    explicit CCellCache(std::size_t budget = 32u << 20) : m_budget(budget) {}

    const Cell& Get(const CDocument& doc, std::uint64_t k) {
        if (const auto it = m_index.find(k); it != m_index.end()) {
            m_order.splice(m_order.begin(), m_order, it->second);
            return it->second->second;
        }
        ++m_decoded;
        m_order.emplace_front(k, doc.Read(k));
        m_index[k] = m_order.begin();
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
    // How many cells were read from the document (not found here) so far.
    std::uint64_t Decoded() const { return m_decoded; }

private:
    // What a cell holds, with a little for its bookkeeping.
    static std::size_t Bytes(const Cell& cell) { return cell.pixels.size() + cell.fault.size() + 64; }

    std::size_t m_budget;
    std::size_t m_bytes = 0;
    std::uint64_t m_decoded = 0;
    std::list<std::pair<std::uint64_t, Cell>> m_order;  // most recent first
    std::unordered_map<std::uint64_t, std::list<std::pair<std::uint64_t, Cell>>::iterator> m_index;
};

}  // namespace zelview
