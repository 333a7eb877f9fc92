/*
 * Keeps a current image, an anchor and an ordered set of selected images, each an index below the
 * count while there are images. Reset gives the count and comes first, since at zero the other
 * changes leave nothing selected. Ranges are made by placing the anchor, then extending from it to
 * a new current image.
 */
#include "zelview/core/Selection.h"

#include <algorithm>

namespace zelview {

void CSelection::Reset(std::uint64_t count, std::optional<std::uint64_t> keep) {
    m_count = count;
    m_current = keep && *keep < count ? *keep : 0;
    m_anchor = m_current;
    m_selected.clear();
    if (count > 0) m_selected.insert(m_current);
}

void CSelection::SetCurrent(std::uint64_t k, Select how) {
    if (m_count == 0) return;
    m_current = std::min(k, m_count - 1);
    switch (how) {
        case Select::Only:
            m_selected = {m_current};
            m_anchor = m_current;
            break;
        case Select::Extend:
            m_selected.clear();
            for (std::uint64_t j = std::min(m_anchor, m_current); j <= std::max(m_anchor, m_current); ++j) m_selected.insert(j);
            break;
        case Select::Toggle:
            // Taking out the current image leaves it current but unselected. If that empties the
            // set, Selected() answers with the current image.
            if (!m_selected.erase(m_current)) m_selected.insert(m_current);
            m_anchor = m_current;
            break;
    }
}

void CSelection::PointAt(std::uint64_t k) {
    if (m_count > 0) m_current = std::min(k, m_count - 1);
}

std::vector<std::uint64_t> CSelection::Selected() const {
    if (m_count == 0) return {};
    std::vector<std::uint64_t> out;
    for (const std::uint64_t k : m_selected)
        if (k < m_count) out.push_back(k);
    if (out.empty()) out.push_back(m_current);
    return out;
}

bool CSelection::Contiguous() const {
    const auto sel = Selected();
    // The indices ascend without repeats, so only a run spans as many as it holds: 3, 4, 5 spans 3
    // and holds 3, but 3, 5 spans 3 and holds 2.
    return !sel.empty() && sel.back() - sel.front() + 1 == sel.size();
}

void CSelection::SelectRange(std::uint64_t first, std::uint64_t last) {
    if (m_count == 0) return;
    last = std::min(last, m_count - 1);
    // Extend reads the anchor, so it is set first. With 5 images, 3 ... 9 becomes 3 ... 4.
    m_anchor = std::min(first, last);
    SetCurrent(last, Select::Extend);
}

void CSelection::SelectAll() {
    if (m_count == 0) return;
    m_anchor = 0;
    SetCurrent(m_count - 1, Select::Extend);
}

void CSelection::BackToSelection() {
    // When the current image isn't selected, the highest selected one takes its place.
    if (!m_selected.empty() && !m_selected.count(m_current)) m_current = *m_selected.rbegin();
}

void CSelection::Restore(const State& state) {
    if (m_count == 0) return Reset(0);
    m_current = std::min(state.current, m_count - 1);
    m_anchor = std::min(state.anchor, m_count - 1);
    m_selected.clear();
    for (const std::uint64_t k : state.selected)
        if (k < m_count) m_selected.insert(k);
    if (m_selected.empty()) m_selected.insert(m_current);
}

}  // namespace zelview
