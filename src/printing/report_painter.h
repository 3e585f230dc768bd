#pragma once

#include "printing/laid_out_report.h"

class QPainter;

namespace report {

// Paints laid-out pages with a QPainter. The painter's origin is the sheet's top-left corner;
// dotsPerMm is the device's resolution.
class ReportPainter {
public:
    static void paintPage(QPainter& painter, const LaidOutPage& page, double dotsPerMm);
};

}  // namespace report
