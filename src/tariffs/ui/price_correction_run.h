#pragma once

class QWidget;
class Session;

// The price correction from the centre's spreadsheet: asks first, lets the user choose the file,
// applies it under the progress window TfrmBar and says how many rows of the file it took. A
// refused file, a failure or a stop changes nothing.
void runPriceCorrection(Session& session, QWidget* parent);
