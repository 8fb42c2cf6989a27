// Request bodies as a hostile client may post them to the stand-in platform service: the form,
// each of the three envelopes with the JSON inside, and a sign-in's machine credential.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "platform/MachineCredential.h"
#include "platform/RequestEnvelope.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orlo::devserver;
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    for (const EnvelopeKind kind :
         {EnvelopeKind::Plain, EnvelopeKind::Account, EnvelopeKind::Checked}) {
        const auto opened = OpenEnvelope(body, kind);
        if (const auto* json = std::get_if<RequestJson>(&opened)) {
            for (const char* name : {"Code", "appId", "token", "Mac", "size"}) {
                json->Int(name);
                json->Text(name);
                json->Has(name);
            }
        }
    }
    ParseMachineCredential(body);
    return 0;
}
