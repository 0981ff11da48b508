#pragma once
// The 18 list choices of the "Filter:" box.

#include <QStringList>

// The captions of the list choices, index 0 to 17.
const QStringList& ListChoiceCaptions();
