#pragma once
// The betting panel's pictures, one per table family and side: "bet_<chip|die|card|horse|car>_
// <red|black>". Drawn at start like the other patterns; white-edged so both sides read on the
// buttons and on the result card.
#include <string_view>

#include "render/textures.h"

namespace render {
// An empty image when the name is not one of them.
Image MakeBetPicture(std::string_view name);
}  // namespace render
