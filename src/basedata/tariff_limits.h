#pragma once

// The most units a tariff-book entry may give a component: far above any real code, and units
// times the rials per unit stay whole rials a 64-bit amount holds. The import refuses more, and
// the pricing of a line refuses a book that holds more.
namespace tariff_limits {
constexpr double kMaxUnits = 1e6;
}  // namespace tariff_limits
