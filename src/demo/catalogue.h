// SPDX-License-Identifier: GPL-3.0-or-later
// The message catalogue: the kinds (kinds.h), their length rules (lengths.h), their display
// texts (displaytext.h), the times' formatting (floatformat.h) and field access (byteorder.h),
// for the callers that use all of them.
#pragma once

#include "demo/byteorder.h"
#include "demo/displaytext.h"
#include "demo/floatformat.h"
#include "demo/kinds.h"
#include "demo/lengths.h"
