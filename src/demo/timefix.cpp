// SPDX-License-Identifier: GPL-3.0-or-later
// Edit/Fix Time; see timefix.h.
#include "demo/timefix.h"

#include <cmath>
#include <memory>

#include "demo/byteorder.h"
#include "demo/errors.h"
#include "demo/io.h"
#include "demo/kinds.h"

namespace demo {

namespace {
constexpr int kProgressEvery = 200;
// One kind byte followed by a four-byte float, so 1 + 4 = 5.
constexpr std::size_t kTimeLen = 5;

// Points into the document's own message list, so a reference is good only while that message
// lives. block is an index into doc.blocks and rises through the collected list, which FixTime's
// single pass needs.
struct TimeRef {
    std::size_t block;
    Message* msg;
};

float ValueOf(const Message& m) {
    // The value follows the kind byte. data must be set, which CollectTimes ensures for each
    // record it returns.
    return ReadF32(m.data->data() + 1);
}

// Sets the value and keeps what the record had in swaps.
void SetValue(Message& m, float v, std::vector<TimeSwap>& swaps) {
    // The old value has to be read before the write below, or the swap would hold the new one.
    swaps.push_back({&m, ValueOf(m)});
    WriteF32(m.data->data() + 1, v);
}

// Every Time record in document order, each with its 5-byte copy. The reader gives every Time
// record one; a record that lacks it gets it from the work file here.
std::vector<TimeRef> CollectTimes(Document& doc) {
    std::vector<TimeRef> refs;
    std::unique_ptr<InFile> work;
    for (std::size_t i = 0; i < doc.blocks.size(); ++i) {
        // The walk stops at the record without a next and does not look at that one. The block
        // needs at least one record, since r->next is read at once.
        for (Message* r = doc.blocks[i].block->m.get(); r->next; r = r->next.get()) {
            if (r->kind != kind::Time) continue;
            const std::string where = "The Time message at offset " + std::to_string(r->pos) +
                                      " of " + doc.blocks[i].text();
            if (r->len != static_cast<std::int32_t>(kTimeLen) ||
                (r->data && r->data->size() != kTimeLen))
                throw Error(where + " is inconsistent: it is not 5 bytes long. Nothing was "
                                    "changed.");
            if (!r->data) {
                auto bytes = MsgBytes::Zeroed(kTimeLen);
                // Opened at the first record without data and then reused, so a document with its
                // time bytes in memory never touches the file.
                if (!work) work = std::make_unique<InFile>(doc.workFile);
                if (r->pos >= 0) work->seek(r->pos);
                // A negative pos means there is no place to read from. The kind byte is compared
                // too, because a work file that has changed may still yield five bytes.
                if (r->pos < 0 || work->read(bytes->data(), kTimeLen) != kTimeLen ||
                    (*bytes)[0] != kind::Time)
                    throw Error(where + " is no longer in the work file \"" + doc.workFile +
                                "\". Nothing was changed; open the demo again.");
                r->data = std::move(bytes);
            }
            refs.push_back({i, r});
        }
    }
    return refs;
}
} // namespace

float ParseTimeStep(const std::string& text, char decimalSeparator) {
    return static_cast<float>(StrToFloat(text, decimalSeparator));
}

std::unique_ptr<Change> FixTime(Document& doc, const TimeFixOptions& options) {
    Progress& bar = ProgressOrNone(options.progress);
    const TimeFixMethod method = options.method;
    const float step = options.step;
    // Written as a negation so that NaN fails too. Linearize never uses the step and accepts
    // whatever it holds.
    if (method != TimeFixMethod::Linearize && !(std::isfinite(step) && step > 0.0f))
        throw Error("The time step must be a number of seconds above 0. Nothing was changed.");

    // Checks and loads all records before the first SetValue, so an error thrown here leaves every
    // time value as it was.
    const std::vector<TimeRef> refs = CollectTimes(doc);
    const std::size_t C = doc.blocks.size();

    std::vector<bool> selected(C, false);
    std::size_t selectedCount = 0;
    for (std::size_t i : options.selected)
        if (i < C && !selected[i]) {
            selected[i] = true;
            ++selectedCount;
        }
    // One selected line is the cursor rather than a choice of blocks.
    if (selectedCount < 2) selected.assign(C, false);

    // Linearize: the straight line from the first Time value to the last, one point per Time
    // message. The ends keep their values exactly.
    const std::size_t K = refs.size();
    // Both ends are read before the loop writes anything.
    const double first = K ? ValueOf(*refs.front().msg) : 0.0;
    const double last = K ? ValueOf(*refs.back().msg) : 0.0;

    std::vector<TimeSwap> swaps;
    swaps.reserve(method == TimeFixMethod::Selected ? 0 : K);
    const BarScale scale(static_cast<long long>(C));
    ProgressScope shown(bar, scale.maximum());
    float next = 0.0f, previous = 0.0f;
    std::size_t k = 0;
    for (std::size_t i = 0; i < C; ++i) {
        if (i % kProgressEvery == 0)
            bar.update("Fixing " + std::to_string(i) + " of " + std::to_string(C),
                       scale.at(static_cast<long long>(i)));
        // k carries on from block to block: refs is in block order, so one pass over it serves the
        // whole document.
        for (; k < K && refs[k].block == i; ++k) {
            Message& m = *refs[k].msg;
            const float v = ValueOf(m);
            if (previous == 0.0f) previous = v;
            switch (method) {
            case TimeFixMethod::Standardize:
                SetValue(m, next, swaps);
                next = next + step;
                break;
            case TimeFixMethod::Selected:
                // With step 0.5, times 10, 20, 30 and only the last two in selected blocks, the
                // result is 10, 10.5, 11. An unselected record restarts the count from its own
                // value.
                if (selected[i]) {
                    const float value = previous + step;
                    SetValue(m, value, swaps);
                    previous = value;
                } else {
                    previous = v;
                }
                break;
            case TimeFixMethod::Linearize:
                // Times 2, 9, 4, 8 give K = 4: k = 1 becomes 2 + 6 * 1 / 3 = 4 and k = 2 becomes
                // 6.
                if (K >= 2 && k > 0 && k + 1 < K)
                    SetValue(m,
                             static_cast<float>(first + (last - first) * static_cast<double>(k) /
                                                            static_cast<double>(K - 1)),
                             swaps);
                break;
            }
        }
    }
    doc.modified = true;
    return TimesFixed(std::move(swaps));
}

} // namespace demo
