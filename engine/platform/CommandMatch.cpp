/*
 * Pairs up equal entries of two lists, in order, by asking `same` about index pairs. Equal ends
 * are matched first and cut off; the middle is searched in rounds of rising edit count, saving the
 * state before each round. A walk back through those saved states then marks the pairs.
 */
#include "engine/platform/CommandMatch.h"

#include <algorithm>

namespace engine {

bool CommandMatch::run(size_t oldCount, size_t newCount,
                       const std::function<bool(size_t, size_t)>& same, size_t maxEdits,
                       std::vector<bool>& oldMatched, std::vector<bool>& newMatched) {
    oldMatched.assign(oldCount, false);
    newMatched.assign(newCount, false);
    size_t head = 0;
    while (head < oldCount && head < newCount && same(head, head)) {
        oldMatched[head] = newMatched[head] = true;
        ++head;
    }
    size_t tail = 0;
    // The bounds leave out what the head took, so no entry is matched twice: for old AA and new A,
    // head is 1 and the tail has no room left.
    while (tail < oldCount - head && tail < newCount - head &&
           same(oldCount - 1 - tail, newCount - 1 - tail)) {
        oldMatched[oldCount - 1 - tail] = newMatched[newCount - 1 - tail] = true;
        ++tail;
    }
    const long n = long(oldCount - head - tail), m = long(newCount - head - tail);
    if (n == 0 || m == 0) return true;
    auto eq = [&](long x, long y) { return same(head + size_t(x), head + size_t(y)); };

    // Forward greedy search: v[k] is the furthest x reached on diagonal k = x - y.
    const long maxD = std::min<long>(long(maxEdits), n + m);
    // Diagonals run from -maxD to maxD and their neighbours are read too, hence one spare slot at
    // either end.
    const long offset = maxD + 1;
    std::vector<long> v(size_t(2 * offset + 1), 0);
    std::vector<std::vector<long>> trace;
    long found = -1;
    for (long d = 0; d <= maxD && found < 0; ++d) {
        // Saved before the round changes it: trace[d] is the front after d - 1 edits, which the
        // walk back needs.
        trace.push_back(v);
        for (long k = -d; k <= d; k += 2) {
            long x;
            // Step down (an insertion, x stays) or right (a removal, x + 1), whichever gets
            // further. For old AB and new BC, round 1 on k = 1 removes A and slides over B to x =
            // 2, y = 1; round 2 inserts C and ends.
            if (k == -d || (k != d && v[size_t(offset + k - 1)] < v[size_t(offset + k + 1)]))
                x = v[size_t(offset + k + 1)];
            else
                x = v[size_t(offset + k - 1)] + 1;
            long y = x - k;
            while (x < n && y < m && eq(x, y)) ++x, ++y;
            v[size_t(offset + k)] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
    }
    if (found < 0) {
        // The trimmed ends are marked by now, so both lists are cleared again.
        oldMatched.assign(oldCount, false);
        newMatched.assign(newCount, false);
        return false;
    }
    // Walk back through the saved fronts, marking the diagonal runs as matched.
    long x = n, y = m;
    for (long d = found; d > 0; --d) {
        const std::vector<long>& prev = trace[size_t(d)];
        long k = x - y;
        long prevK =
            (k == -d || (k != d && prev[size_t(offset + k - 1)] < prev[size_t(offset + k + 1)]))
                ? k + 1
                : k - 1;
        long prevX = prev[size_t(offset + prevK)], prevY = prevX - prevK;
        while (x > prevX && y > prevY) {
            --x, --y;
            oldMatched[head + size_t(x)] = newMatched[head + size_t(y)] = true;
        }
        x = prevX;
        y = prevY;
    }
    while (x > 0 && y > 0) {
        --x, --y;
        oldMatched[head + size_t(x)] = newMatched[head + size_t(y)] = true;
    }
    return true;
}

}  // namespace engine
