#pragma once
// The catalog clock fixed for one scope: the system clock comes back when the scope ends,
// however the test leaves it (a failed ASSERT returns early), so no later test sees the date.
#include "catalog/PoText.h"

#include <QDateTime>

class TFixedPoClock {
public:
    explicit TFixedPoClock(const QDateTime& now) {
        SetPoClock([now] { return now; });
    }
    ~TFixedPoClock() { SetPoClock({}); }
    TFixedPoClock(const TFixedPoClock&) = delete;
    TFixedPoClock& operator=(const TFixedPoClock&) = delete;
};
