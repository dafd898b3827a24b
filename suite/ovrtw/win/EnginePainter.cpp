// The painter over the language library's font engine: each character measured and drawn through it, so that
// the window shows every script with the suite's own choice of font per character. Bound by ordinal at run
// time; without the library, its font exports or its font data files, windows draw with plain GDI instead.
#include "suite/ovrtw/win/GlyphPainter.h"
#include "compat/win/Guards.h"
#include "suite/ovrtw/win/RtwWindow.h"

#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "ovkeyImports.h"

namespace ovrtw {

namespace {

// The font engine's character format (its CharFontSpec record).
#pragma pack(push, 2)
struct EngineSpec {
    // The name holds at most 31 characters and its terminator. An empty name means that no face
    // was asked for, and every call site then takes the engine function without "Face" in its
    // name.
    char face[32];
    uint16_t sizeClass;
    uint16_t style;
    uint16_t reserved[3];
};
#pragma pack(pop)
// 32 bytes of name and five 16-bit fields make 42. The engine reads this memory directly, so a
// changed field or packing has to stop the build here.
static_assert(sizeof(EngineSpec) == 42, "the engine's record layout");

using DrawFn = int(WINAPI*)(HDC, WCHAR, const EngineSpec*, int, int, SIZE*);
using MeasureFn = int(WINAPI*)(HDC, WCHAR, const EngineSpec*, SIZE*);
using SelectFn = HFONT(WINAPI*)(HDC, WCHAR, const EngineSpec*);
using FindFn = const char*(WINAPI*)(const char*, int, char*, unsigned long);

struct Engine {
    DrawFn draw = nullptr, drawFace = nullptr;
    MeasureFn measure = nullptr, measureFace = nullptr;
    SelectFn select = nullptr, selectFace = nullptr;
};

// The engine when it can draw without stopping to report missing files; null otherwise.
const Engine* BoundEngine() {
    // The lambda runs on the first call and its answer is kept, null included, so a failed search
    // is not repeated for every window.
    static const Engine* const engine = []() -> const Engine* {
        HMODULE module = LibraryBeside(ovimport::ovkey::kFile);
        if (!module) return nullptr;
        // Static, because painters keep a reference to it for as long as they live.
        static Engine e;
        namespace key = ovimport::ovkey;
        e.draw = ovw::BindNamedOrdinal<DrawFn>(module, key::Fnt_DrawChar);
        e.drawFace = ovw::BindNamedOrdinal<DrawFn>(module, key::Fnt_DrawFaceChar);
        e.measure = ovw::BindNamedOrdinal<MeasureFn>(module, key::Fnt_MeasureChar);
        e.measureFace = ovw::BindNamedOrdinal<MeasureFn>(module, key::Fnt_MeasureFaceChar);
        e.select = ovw::BindNamedOrdinal<SelectFn>(module, key::Fnt_SelectFont);
        e.selectFace = ovw::BindNamedOrdinal<SelectFn>(module, key::Fnt_SelectFace);
        const auto find = ovw::BindNamedOrdinal<FindFn>(module, key::FindDataFile);
        // One missing export refuses the whole engine, so the painter can call any of the six
        // pointers without testing it.
        if (!e.draw || !e.drawFace || !e.measure || !e.measureFace || !e.select || !e.selectFace || !find)
            return nullptr;
        // The engine reports missing font files in a message box; a window that paints must not stop for one.
        for (const char* file : {"ovfnt32.inf", "ovfnt.inf", "uni2fnt1.ovf", "uni2fnt2.ovf", "uni2fnt3.ovf",
                                 "uni2fnt4.ovf", "uni2fnt5.ovf", "uni2fnt6.ovf", "uni2fnt7.ovf"}) {
            char path[MAX_PATH];
            // Only the answer matters; the path found is not used.
            if (!find(file, 1, path, MAX_PATH)) return nullptr;
        }
        return &e;
    }();
    return engine;
}

class EnginePainter final : public GlyphPainter {
public:
    explicit EnginePainter(const Engine& engine) : engine_(engine), dc_(nullptr) {}
    EnginePainter(const EnginePainter&) = delete;
    EnginePainter& operator=(const EnginePainter&) = delete;

    FontMetrics Metrics(const CellFormat& format) override {
        Entry& e = EntryOf(format);
        // Set before the attempt, so a font that cannot be selected is not tried again on each
        // call and keeps the estimate below.
        if (!e.measured) {
            e.measured = true;
            // Selecting through the engine leaves its font in the DC. The font found there is
            // remembered and put back, here and in the other methods.
            const HGDIOBJ old = GetCurrentObject(dc_, OBJ_FONT);
            TEXTMETRICW tm{};
            if (Select(dc_, u'X', e.spec) && GetTextMetricsW(dc_, &tm))
                e.metrics = {int(tm.tmHeight), int(tm.tmAscent)};
            SelectObject(dc_, old);
            if (e.metrics.height <= 0) {
                // When the engine gives no usable height, the size class supplies one and four
                // fifths of it become the ascent: height 20 gives ascent 16.
                const int height = SizeClassHeight(format.sizeClass);
                e.metrics = {height, height * 4 / 5};
            }
        }
        return e.metrics;
    }

    int Width(char16_t ch, const CellFormat& format) override {
        Entry& e = EntryOf(format);
        auto it = e.widths.find(ch);
        if (it != e.widths.end()) return it->second;
        const HGDIOBJ old = GetCurrentObject(dc_, OBJ_FONT);
        SIZE size{};
        // The same test of the face name as in Select and DrawRun, so that a character is measured
        // with the font it is drawn with.
        const MeasureFn measure = e.spec.face[0] ? engine_.measureFace : engine_.measure;
        // A failed measurement counts as width 0 and is cached like any other.
        const int w = measure(dc_, WCHAR(ch), &e.spec, &size) ? int(size.cx) : 0;
        SelectObject(dc_, old);
        e.widths.emplace(ch, w);
        return w;
    }

    int InkCentre(char16_t ch, const CellFormat& format) override {
        // Taken before the font is remembered and selected, since Width selects and restores fonts
        // on the same DC.
        const int advance = Width(ch, format);
        Entry& e = EntryOf(format);
        const HGDIOBJ old = GetCurrentObject(dc_, OBJ_FONT);
        // Without a font the middle of the advance stands in for the centre of the ink: 6 for an
        // advance of 12.
        const int centre = Select(dc_, ch, e.spec) ? InkCentreOf(dc_, ch, advance) : advance / 2;
        SelectObject(dc_, old);
        return centre;
    }

    int PointLeft(char16_t letter, int letterWidth, char16_t point, const CellFormat& format) override {
        Entry& e = EntryOf(format);
        const HGDIOBJ old = GetCurrentObject(dc_, OBJ_FONT);
        // The font is chosen for the point, not for the letter, and both are then measured in it.
        const int left = Select(dc_, point, e.spec) ? PointLeftOf(dc_, letter, letterWidth, point) : 0;
        SelectObject(dc_, old);
        return left;
    }

    void DrawRun(HDC dc, const char16_t* text, const int* x, size_t count, int baseline,
                 const CellFormat& format) override {
        Entry& e = EntryOf(format);
        const DrawFn draw = e.spec.face[0] ? engine_.drawFace : engine_.draw;
        const HGDIOBJ oldFont = GetCurrentObject(dc, OBJ_FONT);
        // The engine is given the baseline as y, so the DC must align text on it. TA_NOUPDATECP
        // makes the coordinates passed count instead of the DC's current position.
        const UINT oldAlign = SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        // Each character goes to its own x from the caller; no widths are added up here.
        for (size_t i = 0; i < count; ++i)
            draw(dc, WCHAR(text[i]), &e.spec, x[i], baseline, nullptr);
        SetBkMode(dc, oldMode);
        SetTextAlign(dc, oldAlign);
        SelectObject(dc, oldFont);  // the engine's fonts stay the engine's
    }

private:
    struct Entry {
        EngineSpec spec{};
        bool measured = false;
        FontMetrics metrics;
        std::unordered_map<char16_t, int> widths;
    };

    bool Select(HDC dc, char16_t ch, const EngineSpec& spec) {
        const SelectFn select = spec.face[0] ? engine_.selectFace : engine_.select;
        // On success the engine's font is left selected in the DC, so the caller has to restore
        // the old one.
        return select(dc, WCHAR(ch), &spec) != nullptr;
    }

    Entry& EntryOf(const CellFormat& format) {
        // Only the low four style bits reach the engine, so formats that differ in higher bits
        // share an entry: 0x13 and 0x03 both become 3.
        const auto key = std::make_tuple(format.face, format.sizeClass, uint16_t(format.style & 15));
        auto it = entries_.find(key);
        if (it != entries_.end()) return it->second;
        Entry e;
        // At most 31 bytes are copied into a zeroed record, which keeps the name terminated.
        std::memcpy(e.spec.face, format.face.data(), std::min(format.face.size(), sizeof e.spec.face - 1));
        e.spec.sizeClass = format.sizeClass;
        e.spec.style = uint16_t(format.style & 15);
        // A std::map does not move its entries, so references handed out earlier stay valid when
        // another format is added.
        return entries_.emplace(key, std::move(e)).first->second;
    }

    const Engine& engine_;
    ovw::MemoryDC dc_;
    std::map<std::tuple<std::string, uint16_t, uint16_t>, Entry> entries_;
};

}  // namespace

std::unique_ptr<GlyphPainter> MakePainter() {
    if (const Engine* engine = BoundEngine()) return std::make_unique<EnginePainter>(*engine);
    return MakeGdiPainter();
}

}  // namespace ovrtw
