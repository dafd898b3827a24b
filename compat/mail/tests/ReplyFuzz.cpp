// The mail server's replies are outside input: any bytes must give a reply or none, never a fault.
#include "compat/mail/core/MailMessage.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (int i = 0; i < 64 && !rest.empty(); ++i) {
        size_t used = 0;
        const mail::Reply r = mail::ParseReply(rest, &used);
        if (!r.complete || r.code == 0 || used == 0 || used > rest.size()) break;
        rest.remove_prefix(used);
    }
    return 0;
}
