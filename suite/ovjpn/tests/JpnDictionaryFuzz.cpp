// Outside bytes through the dictionary reader and the user's word file; what is accepted is then converted and
// searched, so that a file that passes the checks cannot lead a look-up astray.
#include "suite/ovjpn/core/JpnDictionary.h"
#include "suite/ovjpn/core/KanaConverter.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ovjpn::JpnDictionary dict;
    ovjpn::UserDictionary user;
    user.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    dict.Load(base::Bytes(data, data + size));
    const ovjpn::KanaConverter converter(&dict, &user);
    ovjpn::JpnConversion record{};
    ovjpn::FillConversion(converter.Convert(u"わたしはがくせいです"), &record);
    dict.SearchReading(u"か", 63);
    dict.SearchWritten(u"学", 63);
    for (size_t i = 0; i < dict.Size() && i < 8; ++i) converter.Convert(dict.ReadingAt(i));
    return 0;
}
