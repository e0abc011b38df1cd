#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/image/Image.h"

namespace particle_fixtures {

// One key of a particle file and its value element, e.g. {"angle", "<real>90</real>"}.
using Key = std::pair<std::string, std::string>;

std::string real(double value);
std::string integer(long long value);

// A property-list particle file of these keys, in this order.
std::string particleFile(const std::vector<Key>& keys);

// The keys of a small gravity fountain (40 particles, one second each, shooting up).
std::vector<Key> fountainKeys();
// The keys of a small radius emitter (24 particles turning inward).
std::vector<Key> spiralKeys();
// `keys` with `key` replaced (or added at the end).
std::vector<Key> with(std::vector<Key> keys, const std::string& key, const std::string& value);
std::vector<Key> without(std::vector<Key> keys, const std::string& key);

// A soft round dot, white, alpha falling off to the edge.
engine::Image softDot(int size);
// PNG bytes of `image`, gzip-compressed when `gzip` is set, then Base64.
std::string embeddedPicture(const engine::Image& image, bool gzip);

}  // namespace particle_fixtures
