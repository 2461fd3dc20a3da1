// SPDX-License-Identifier: GPL-3.0-or-later
// Taking entries out of a long list and putting them back, as removals and their undos do, in
// one pass each however scattered the entries are. Both work in the room of the side with more
// entries, so that a removal of nearly all of a list, and its undo, take no fresh memory and
// leave most entries where they are.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace demo {

// Moves the entries of list at the places `at` (any order; places outside the list and
// repeated ones are passed over) to taken (empty, maybe with room), in their order in list, and
// closes up the rest.
template <typename T>
void TakeOut(std::vector<T>& list, const std::vector<int>& at, std::vector<T>& taken) {
    std::vector<bool> out(list.size(), false);
    std::size_t count = 0;
    for (int i : at)
        if (i >= 0 && static_cast<std::size_t>(i) < list.size() &&
            !out[static_cast<std::size_t>(i)]) {
            out[static_cast<std::size_t>(i)] = true;
            ++count;
        }
    // The fewer side moves to taken; the other closes up in the list's room.
    const bool mostGo = 2 * count > list.size();
    taken.reserve(mostGo ? list.size() - count : count);
    std::size_t stay = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (out[i] != mostGo) {
            taken.push_back(std::move(list[i]));
            continue;
        }
        if (stay != i) list[stay] = std::move(list[i]);
        ++stay;
    }
    list.resize(stay);
    if (mostGo) list.swap(taken);
}

// Puts restored (in order) back among the entries of list at the ascending places `at`, of the
// list as it is afterwards, merging from the back; restored is left empty. placed(i, entry) is
// called for each restored entry once it is at its place i. False, with the entries of both in no
// particular order, when the places do not fit the two sizes.
template <typename T, typename Placed>
bool PutBack(std::vector<T>& list, std::vector<T>& restored, const std::vector<int>& at,
             Placed&& placed) {
    const std::size_t n = restored.size();
    if (at.size() != n) return false;
    const bool intoRestored = n > list.size();
    std::vector<T>& into = intoRestored ? restored : list;
    std::vector<T>& other = intoRestored ? list : restored;
    std::size_t kept = list.size(), back = n; // entries of each side still to be placed
    into.resize(kept + n);
    for (std::size_t i = into.size(); i-- > 0;) {
        const bool isRestored = back > 0 && static_cast<std::size_t>(at[back - 1]) == i;
        std::size_t& left = isRestored ? back : kept;
        if (left == 0) return false;
        --left;
        if (isRestored != intoRestored)
            into[i] = std::move(other[left]);
        else if (left != i)
            into[i] = std::move(into[left]);
        if (isRestored) placed(i, into[i]);
    }
    if (intoRestored) list.swap(restored);
    restored.clear();
    return true;
}

} // namespace demo
