#pragma once

// One unit of every kind, filled with values that exercise its fields:
// nested splits, a spawn command with environment, a line of each storage
// form with a link, colours and an image, a palette, alerts and events.

#include <vector>

#include "codec/pdu/pdu.h"

namespace codec::testing {

std::vector<Pdu> sample_pdus();

}  // namespace codec::testing
