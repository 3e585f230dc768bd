#pragma once

#include <QPaintDevice>

#include <functional>
#include <memory>

class QPainter;
class QPaintEngine;

// A paint device that hands everything painted on it to another painter, except that text goes
// as glyph outlines instead of runs of characters.
//
// A recorded picture (the print preview records each page as one) keeps a run of text as its
// characters and plays it back as a left-to-right line of its own: a right-to-left run then gets
// its neutral ends on the wrong side (the colon of "label: value" before the label, a number glued
// to it) and its brackets mirrored. Outlines play back exactly as they were laid out, so what is
// painted for such a device goes through this one.
//
// Where the painting sets its fonts on the painter itself (not through a document laid out for
// another resolution), runs that play back as they were laid out (words of one direction, plain
// numbers) may stay characters: outlines of every glyph make a recorded page many times larger,
// and slow to record, check and play.
class TextOutlineDevice : public QPaintDevice {
public:
    // The painter must be active; painting on this device draws on it from its current
    // transformation and clip on.
    enum class PlainRuns { Outlined, Kept };

    explicit TextOutlineDevice(QPainter& target, PlainRuns plainRuns = PlainRuns::Outlined);
    ~TextOutlineDevice() override;

    QPaintEngine* paintEngine() const override;

    // Whether the painter records text as characters (a picture, the print preview's pages).
    static bool needed(const QPainter& painter);

    // Runs paint with the painter itself, or, where it records text as characters, with a painter
    // on a device of this kind over it that starts from its pen, brush, font and render hints.
    static void paintFor(QPainter& painter, const std::function<void(QPainter&)>& paint,
                         PlainRuns plainRuns = PlainRuns::Outlined);

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QPainter& target_;
    std::unique_ptr<QPaintEngine> engine_;
};
