#pragma once
// Which images the user has chosen: the current one, the anchor a Shift+click or a
// Shift+arrow extends from, and the selected set. Free of Qt: both windows feed it clicks and
// keys, and the edits and Undo set it to what they changed.
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace zelview {

class CSelection {
public:
    // How a click or an arrow key changes the selection: to the cell alone, to the range from
    // the anchor (Shift), or the cell added or taken out (Ctrl).
    enum class Select { Only, Extend, Toggle };

    // A document of `count` images: `keep` current when it has that image, else the first.
    void Reset(std::uint64_t count, std::optional<std::uint64_t> keep = std::nullopt);
    std::uint64_t Count() const { return m_count; }

    std::uint64_t Current() const { return m_current; }
    void SetCurrent(std::uint64_t k, Select how = Select::Only);
    // Moves the current image alone (a playback's frame), the selection as it is.
    void PointAt(std::uint64_t k);
    // The selected images in ascending order (the current one when none is).
    std::vector<std::uint64_t> Selected() const;
    bool IsSelected(std::uint64_t k) const { return m_selected.count(k) > 0; }
    // The selection is one run of images (as Duplicate, Move and a drag need).
    bool Contiguous() const;
    // Selects first ... last and makes `last` current (both clamped to the images there are).
    void SelectRange(std::uint64_t first, std::uint64_t last);
    void SelectAll();
    // Back from a playback: the current image is one of the selected.
    void BackToSelection();

    // What an undo step keeps, to select again what it changed.
    struct State {
        std::uint64_t current = 0, anchor = 0;
        std::set<std::uint64_t> selected;
    };
    State Save() const { return {m_current, m_anchor, m_selected}; }
    // Restores `state` within the images there are now.
    void Restore(const State& state);

private:
    std::uint64_t m_count = 0;
    std::uint64_t m_current = 0;
    std::uint64_t m_anchor = 0;
    std::set<std::uint64_t> m_selected;
};

}  // namespace zelview
