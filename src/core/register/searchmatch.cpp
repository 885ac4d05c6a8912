#include "core/register/searchmatch.h"

#include "core/register/listbytes.h"
#include "core/register/listline.h"
#include "core/register/listorder.h"

#include <algorithm>
#include <cstddef>
#include <string.h>
#include <string_view>
#include <utility>

using namespace ListBytes;

namespace {

// Whether the needle occurs in the bytes: glibc's memmem where there is one (Windows has none).
bool ContainsBytes(const void *bytes, std::size_t size, const void *needle, std::size_t needleSize)
{
#ifdef _WIN32
    return std::string_view(static_cast<const char *>(bytes), size)
               .find(std::string_view(static_cast<const char *>(needle), needleSize))
           != std::string_view::npos;
#else
    return memmem(bytes, size, needle, needleSize) != nullptr;
#endif
}

// The ten fields of the search, in the order of TSearchFilters.
constexpr TRecordField SearchFieldPlaces[10] = {
    RegisterField("Codice"),    RegisterField("Tipo"),  RegisterField("Utilizzo"),     RegisterField("Stato"),
    RegisterField("Duplicati"), RegisterField("Luogo"), RegisterField("Responsabile"), RegisterField("Recapiti"),
    RegisterField("Persone"),   RegisterField("Note")};

} // namespace

TSearchFields SearchFields(const TSchedaMateriale &r)
{
    return {LoadFieldText(r.Codice),       LoadFieldText(r.Tipo),      LoadFieldText(r.Utilizzo),
            LoadFieldText(r.Stato),        LoadFieldText(r.Duplicati), LoadFieldText(r.Luogo),
            LoadFieldText(r.Responsabile), LoadFieldText(r.Recapiti),  LoadFieldText(r.Persone),
            LoadFieldText(r.Note)};
}

int CountFilledFilters(const TSearchFilters &filters)
{
    return int(
        std::count_if(filters.begin(), filters.end(), [](const QString &f) { return !TrimControls(f).isEmpty(); }));
}

bool SearchKeeps(const TSearchFilters &filters, int filledCount, const TSearchFields &fields)
{
    int matches = 0;
    for (size_t i = 0; i < filters.size(); ++i) {
        if (TrimControls(filters[i]).isEmpty())
            continue;
        // The filter is used as typed: a leading space must be matched too.
        if (FoldAZ(fields[i]).contains(FoldAZ(filters[i])))
            ++matches;
    }
    return matches >= filledCount;
}

TSearchMatcher::TSearchMatcher(const TSearchFilters &filters, int filledCount) : m_needed(filledCount)
{
    for (int i = 0; i < int(filters.size()); ++i) {
        if (TrimControls(filters[std::size_t(i)]).isEmpty())
            continue;
        Filter f{i, {}, true};
        // Folded once, as typed; a character outside the code page can occur in no field.
        const QString folded = FoldAZ(filters[std::size_t(i)]);
        f.folded.reserve(folded.size());
        for (QChar c : folded) {
            std::uint8_t byte = 0;
            if (!Windows1252Byte(c.unicode(), byte)) {
                f.representable = false;
                break;
            }
            f.folded.append(char(byte));
        }
        m_filters.push_back(std::move(f));
    }
}

bool TSearchMatcher::keeps(const TSchedaMateriale &record) const
{
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(&record);
    int matches = 0;
    int left = int(m_filters.size());
    for (const Filter &f : m_filters) {
        // The rest cannot reach the count any more.
        if (matches + left < m_needed)
            return false;
        --left;
        if (!f.representable)
            continue;
        const TRecordField &place = SearchFieldPlaces[f.field];
        const TBytes field = TrimmedBytes(bytes + place.offset, place.capacity);
        if (field.size < f.folded.size())
            continue;
        std::uint8_t folded[256];
        for (int i = 0; i < field.size; ++i) {
            const std::uint8_t b = field.data[i];
            folded[i] = (b >= 'A' && b <= 'Z') ? std::uint8_t(b + ('a' - 'A')) : b;
        }
        if (ContainsBytes(folded, std::size_t(field.size), f.folded.constData(), std::size_t(f.folded.size())))
            ++matches;
    }
    return matches >= m_needed;
}

std::vector<TRecordPart> TSearchMatcher::partsWithListLine() const
{
    // Without filters every record makes a line: the line's fields. With filters most records are
    // judged on the filters' fields alone and few make a line: only those fields come ahead.
    std::vector<TRecordPart> parts;
    if (m_filters.empty())
        for (const TRecordPart &part : ListLineParts())
            if (part.offset != RegisterField("Stato").offset && part.offset != RegisterField("Smarrita").offset)
                parts.push_back(part);
    for (const Filter &f : m_filters) {
        const TRecordPart part = PartOf(SearchFieldPlaces[f.field]);
        if (std::none_of(parts.begin(), parts.end(), [&](const TRecordPart &p) { return p.offset == part.offset; }))
            parts.push_back(part);
    }
    return parts;
}
