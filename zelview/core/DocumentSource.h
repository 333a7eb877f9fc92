#pragma once
// The cells of any document as an export's images: a raw series, a PCX or PNG file, or a
// bank that opened read-only, exported as zelview shows them.
#include <cstdint>
#include <string>
#include <vector>

#include "convert/ImageSource.h"
#include "zelview/core/Document.h"

namespace zelview {

class CDocumentSource : public convert::IImageSource {
public:
    explicit CDocumentSource(const CDocument& doc) : m_doc(doc) {}
    std::uint32_t Width() const override { return m_doc.CellWidth(); }
    std::uint32_t Height() const override { return m_doc.CellHeight(); }
    std::uint64_t Count() const override { return m_doc.Count(); }
    bool Decode(std::uint64_t k, std::vector<std::uint8_t>& image, std::string& why) override {
        if (k >= m_doc.Count()) return false;
        Cell cell = m_doc.Read(k);
        if (!cell.fault.empty()) {
            why = cell.fault;
            return false;
        }
        image = std::move(cell.pixels);
        return true;
    }

private:
    const CDocument& m_doc;
};

}  // namespace zelview
