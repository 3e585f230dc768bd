#pragma once

#include "shell/status.h"

#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// A printed document laid out by the centre itself: HTML with placeholders, rendered by
// QTextDocument. A template file reads
//
//   <!--
//   paper: 140x140          A4, A5, Letter, or width x height in millimetres
//   orientation: portrait   or landscape
//   margins: 5 5 5 5        millimetres: all / vertical horizontal / top right bottom left
//   -->
//   <p dir="rtl">{{bimar}}</p>
//   {{#if bimeh}}<p>{{bimeh}}</p>{{else}}<p>آزاد</p>{{/if}}
//   {{^if bedehi}}<p>تسويه</p>{{/if}}
//   <table>{{#each services}}<tr><td>{{@row}}</td><td>{{name}}</td></tr>{{/each}}</table>
//
// The header comment is optional (A4, portrait, 10 mm margins without it). Text runs right to
// left, and the first cell of a table row is the rightmost, unless the body, a paragraph or a
// table says dir="ltr". A value is
// HTML-escaped, so it never becomes markup, and its line breaks print as line breaks. A section
// condition holds for a field that is neither empty nor "0", and for a list with rows. Inside
// {{#each}} a name is looked up in the row first, then among the document's fields; {{@row}} is
// the row's number from 1. A name the data does not carry prints empty; check() reports it.

// One record of values, by field name.
using TemplateRecord = QHash<QString, QString>;

// What a template is filled with: single fields and named lists of records.
struct TemplateData {
    TemplateRecord fields;
    QHash<QString, QList<TemplateRecord>> lists;
};

// Paper, orientation and margins from the template's header.
struct TemplatePageSetup {
    QPageSize paper = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm = QMarginsF(10, 10, 10, 10);  // left, top, right, bottom

    QPageLayout layout() const;
    bool operator==(const TemplatePageSetup& other) const = default;
};

// One problem found in a template source, with the line it is on (from 1).
struct TemplateProblem {
    int line = 0;
    QString text;
};

class TemplateDocument {
public:
    // Reads a template source. A bad header or an unbalanced or unknown section tag makes the
    // template unusable: the failure names the first such problem and its line.
    static Result<TemplateDocument> parse(const QString& source);

    // Every problem of a source, in line order: the structural ones parse() refuses on, then the
    // names that the given data does not carry (these print empty).
    static QList<TemplateProblem> check(const QString& source, const TemplateData& data);

    const TemplatePageSetup& page() const { return page_; }

    // The HTML of the body, filled with the data.
    QString render(const TemplateData& data) const;

    struct Node;

private:
    TemplateDocument() = default;

    TemplatePageSetup page_;
    std::shared_ptr<const std::vector<Node>> body_;
};

// "سطر 3: ..." for the editor's problem list and the failures above.
QString describe(const TemplateProblem& problem);
