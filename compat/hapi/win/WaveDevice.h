// The platform's live input and sound output for the recogniser layer: the wave-in and wave-out devices.
#pragma once

#include "compat/hapi/core/DecoderHapi.h"

#include <memory>

namespace hapi {

std::unique_ptr<AudioDevice> MakeWaveDevice();

}  // namespace hapi
