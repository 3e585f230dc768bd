/*
 * Tests the template language. parse either yields a document or a message that starts with a line
 * number. render replaces {{name}} with the HTML-escaped value, and supports {{#if}}, {{^if}} and
 * {{else}} conditions and {{#each}} sections that number rows with {{@row}}. check lists problems
 * such as unknown names with their lines. A leading <!-- --> header sets paper, orientation and
 * margins. The last test renders the shipped templates and checks that their age and week labels
 * drop out when the value is unknown.
 */
#include "printing/template_document.h"
#include "printing/template_store.h"

#include <QTextDocument>
#include <gtest/gtest.h>

#include <ostream>

// Lets gtest show a failing QString comparison as quoted UTF-8 text rather than as raw bytes.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// On a parse failure this records a non-fatal failure with the message. It then returns the
// document parsed from an empty source, so the caller still has something to render and the test
// goes on to its next checks.
TemplateDocument parsed(const QString& source)
{
    auto doc = TemplateDocument::parse(source);
    EXPECT_TRUE(doc) << doc.message().toStdString();
    return doc ? *doc : *TemplateDocument::parse(QString());
}

QString render(const QString& source, const TemplateData& data)
{
    return parsed(source).render(data);
}

TemplateData fields(std::initializer_list<std::pair<const char*, QString>> values)
{
    TemplateData d;
    for (const auto& [name, value] : values)
        d.fields.insert(QString::fromLatin1(name), value);
    return d;
}

// The cases cover all five HTML specials and every line-break form: "\n", "\r\n" and a lone "\r"
// each become one <br>. A value holding "{{b}}" stays literal while b is a real field, so
// substitution runs once and never over inserted values.
TEST(TemplateRenderTest, ValuesAreEscapedAndKeepTheirLineBreaks)
{
    struct Case {
        QString value;
        QString html;
    };
    const Case cases[] = {
        {QStringLiteral("<b>x</b>"), QStringLiteral("&lt;b&gt;x&lt;/b&gt;")},
        {QStringLiteral("AT&T"), QStringLiteral("AT&amp;T")},
        {QStringLiteral("\" onload=\"x"), QStringLiteral("&quot; onload=&quot;x")},
        {QStringLiteral("it's"), QStringLiteral("it&#39;s")},
        {QStringLiteral("سطر يك\nسطر دو"), QStringLiteral("سطر يك<br>سطر دو")},
        {QStringLiteral("a\r\nb\rc"), QStringLiteral("a<br>b<br>c")},
        {QStringLiteral("{{b}}"), QStringLiteral("{{b}}")},  // a value is never read as a template
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        // {{a}} appears both in an attribute and in text, so one escaping must hold in both
        // places.
        const QString html = render(QStringLiteral("<p title=\"{{a}}\">{{a}}</p>"),
                                    fields({{"a", c.value}, {"b", QStringLiteral("B")}}));
        EXPECT_EQ(html, QStringLiteral("<p title=\"%1\">%1</p>").arg(c.html));
    }

    // On paper the markup of a value shows as the characters typed.
    QTextDocument text;
    // Read back as a QTextDocument, the escaped markup prints as the typed characters and the <br>
    // as a line break.
    text.setHtml(render(QStringLiteral("<p>{{a}}</p>"), fields({{"a", QStringLiteral("<b>x</b>\nبعد")}})));
    EXPECT_EQ(text.toPlainText(), QStringLiteral("<b>x</b>\nبعد"));
}

TEST(TemplateRenderTest, UnknownNamesPrintEmptyAndAreReportedWithTheirLines)
{
    const QString source = QStringLiteral("<p>{{bimar}}</p>\n<p>{{bimr}}</p>\n{{#if nothing}}x{{/if}}"
                                          "{{#each rows}}{{@row}}{{cell}}{{/each}}\n{{@row}}");
    TemplateData data = fields({{"bimar", QStringLiteral("مريم")}});
    data.lists[QStringLiteral("rows")] = {{{QStringLiteral("cell"), QStringLiteral("1")}}};

    // Tracing the render: {{bimr}} prints nothing; the false unknown condition prints nothing; the
    // single row prints {{@row}} as 1 and then its cell 1, giving "11"; {{@row}} outside a section
    // prints nothing.
    EXPECT_EQ(render(source, data), QStringLiteral("<p>مريم</p>\n<p></p>\n11\n"));
    QStringList found;
    // Problems come in source order, with lines counted from 1 at each "\n". An unknown field or
    // {{@row}} is quoted with its braces, an unknown condition only by its name.
    for (const TemplateProblem& p : TemplateDocument::check(source, data))
        found << describe(p);
    EXPECT_EQ(found, (QStringList{QStringLiteral("سطر 2: فيلد ناشناخته: {{bimr}}"),
                                  QStringLiteral("سطر 3: فيلد ناشناخته: nothing"),
                                  QStringLiteral("سطر 4: فيلد ناشناخته: {{@row}}")}));
}

// The cases show that an empty value, a blank value or the text "0" all fail, while "00" and
// "275,000" pass. Zero is therefore matched as text, not as a number. A list passes with one row
// or more. {{^if}} prints its body only when {{#if}} would not.
TEST(TemplateRenderTest, ConditionsHoldForFilledFieldsOtherThanZeroAndForListsWithRows)
{
    const QString source =
        QStringLiteral("{{#if v}}yes{{else}}no{{/if}}|{{^if v}}not{{/if}}|{{#if rows}}rows{{else}}none{{/if}}");
    struct Case {
        QString value;
        int rows;
        QString expected;
    };
    const Case cases[] = {
        {QString(), 0, QStringLiteral("no|not|none")},
        {QStringLiteral("0"), 0, QStringLiteral("no|not|none")},
        {QStringLiteral("  "), 1, QStringLiteral("no|not|rows")},
        {QStringLiteral("275,000"), 1, QStringLiteral("yes||rows")},
        {QStringLiteral("00"), 0, QStringLiteral("yes||none")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        TemplateData data = fields({{"v", c.value}});
        // c.rows empty records, because only the count of rows decides the condition.
        data.lists[QStringLiteral("rows")] = QList<TemplateRecord>(c.rows, TemplateRecord{});
        EXPECT_EQ(render(source, data), c.expected);
    }
    // A field never given counts as empty.
    EXPECT_EQ(render(QStringLiteral("{{#if missing}}a{{else}}b{{/if}}"), {}), QStringLiteral("b"));
}

// In the trace, a row's name hides the document's name, while title, which the rows lack, comes
// from the document. The outer name returns after the section, and a list never given prints
// nothing. Row numbers start at 1, the row value "<i>" is still escaped, and tedad "0" falls to
// the else branch and prints "-".
TEST(TemplateRenderTest, RepeatedSectionsNumberTheirRowsAndSeeTheDocumentFields)
{
    TemplateData data = fields({{"title", QStringLiteral("مركز")}, {"name", QStringLiteral("outer")}});
    data.lists[QStringLiteral("services")] = {
        {{QStringLiteral("name"), QStringLiteral("سونوگرافي")}, {QStringLiteral("tedad"), QStringLiteral("2")}},
        {{QStringLiteral("name"), QStringLiteral("<i>")}, {QStringLiteral("tedad"), QStringLiteral("0")}},
    };
    const QString source = QStringLiteral(
        "{{#each services}}<tr><td>{{@row}}</td><td>{{name}}</td><td>{{title}}</td>"
        "<td>{{#if tedad}}{{tedad}}{{else}}-{{/if}}</td></tr>{{/each}}[{{name}}]{{#each empty}}x{{/each}}");
    EXPECT_EQ(render(source, data),
              QStringLiteral("<tr><td>1</td><td>سونوگرافي</td><td>مركز</td><td>2</td></tr>"
                             "<tr><td>2</td><td>&lt;i&gt;</td><td>مركز</td><td>-</td></tr>[outer]"));
}

TEST(TemplateParseTest, UnbalancedOrUnknownTagsAreRefusedWithTheirLine)
{
    struct Case {
        const char* source;
        QString message;
    };
    const Case cases[] = {
        {"<p>\n{{#if a}}x", QStringLiteral("سطر 2: {{#if a}} بسته نشده است")},
        {"x\n\n{{/if}}", QStringLiteral("سطر 3: {{/if}} بي جفت است")},
        {"{{#if a}}\n{{/each}}{{/if}}", QStringLiteral("سطر 2: {{/each}} بي جفت است")},
        {"{{#each rows}}{{else}}{{/each}}", QStringLiteral("سطر 1: {{else}} بيرون از {{#if}} آمده است")},
        {"{{#if a}}1{{else}}2{{else}}3{{/if}}", QStringLiteral("سطر 1: {{else}} بيرون از {{#if}} آمده است")},
        {"{{first name}}", QStringLiteral("سطر 1: دستور ناشناخته: {{first name}}")},
        {"{{^each rows}}{{/each}}", QStringLiteral("سطر 1: دستور ناشناخته: {{^each rows}}")},
        {"<!--\npaper: A4\n-->\n<p>\n{{/each}}", QStringLiteral("سطر 5: {{/each}} بي جفت است")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const QString source = QString::fromUtf8(c.source);
        auto doc = TemplateDocument::parse(source);
        ASSERT_FALSE(doc);
        EXPECT_EQ(doc.message(), c.message);
        // check must report the same message as parse as its first problem, so the editor and the
        // printer agree.
        const auto problems = TemplateDocument::check(source, {});
        ASSERT_FALSE(problems.isEmpty());
        EXPECT_EQ(describe(problems.first()), c.message);
    }
}

TEST(TemplateParseTest, TheHeaderSetsPaperOrientationAndMargins)
{
    struct Case {
        const char* header;
        QSizeF paperMm;
        QPageLayout::Orientation orientation;
        QMarginsF margins;  // left, top, right, bottom
    };
    // Paper names ignore case, and a size may be written "WxH" with optional spaces and "mm". One
    // margin sets all four sides. Two set top and bottom, then left and right: "4 6" gives left 6,
    // top 4. Four go top, right, bottom, left: "1 2 3 4" gives QMarginsF(4, 1, 2, 3). Lines
    // starting with # are ignored and surrounding spaces trimmed. A landscape A5 still reports its
    // portrait size of 148 by 210, because the orientation is kept apart from the paper.
    const Case cases[] = {
        {"paper: A4", {210, 297}, QPageLayout::Portrait, {10, 10, 10, 10}},
        {"paper: a5\norientation: landscape", {148, 210}, QPageLayout::Landscape, {10, 10, 10, 10}},
        {"paper: Letter\nmargins: 7", {215.9, 279.4}, QPageLayout::Portrait, {7, 7, 7, 7}},
        {"paper: 140x140\nmargins: 5 5 5 5", {140, 140}, QPageLayout::Portrait, {5, 5, 5, 5}},
        {"paper: 140 x 140 mm\nmargins: 4 6", {140, 140}, QPageLayout::Portrait, {6, 4, 6, 4}},
        {"# a note\n  margins: 1 2 3 4  \n", {210, 297}, QPageLayout::Portrait, {4, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        const TemplateDocument doc =
            parsed(QStringLiteral("\n<!--\n%1\n-->\n<p>x</p>").arg(QString::fromUtf8(c.header)));
        const QSizeF size = doc.page().paper.size(QPageSize::Millimeter);
        EXPECT_NEAR(size.width(), c.paperMm.width(), 0.2);
        EXPECT_NEAR(size.height(), c.paperMm.height(), 0.2);
        EXPECT_EQ(doc.page().orientation, c.orientation);
        EXPECT_EQ(doc.page().marginsMm, c.margins);
        EXPECT_EQ(doc.page().layout().margins(QPageLayout::Millimeter), c.margins);
        // The header is cut from the body, and the leading blank line before it is allowed.
        EXPECT_EQ(doc.render({}).trimmed(), QStringLiteral("<p>x</p>"));
    }
    // Without a header: A4 portrait with 10 mm margins, and the body is the whole file.
    const TemplateDocument plain = parsed(QStringLiteral("<p>x</p>"));
    EXPECT_EQ(plain.page(), TemplatePageSetup{});
    EXPECT_EQ(plain.render({}), QStringLiteral("<p>x</p>"));
}

TEST(TemplateParseTest, AHeaderItCannotReadMakesTheTemplateUnusable)
{
    // Each header is refused: an unknown paper name, a 5x5 size, an unknown orientation, three
    // margins, a negative margin, an unknown key, a line that is not "key: value", margins of 70
    // that use up the whole 140 mm, and a comment never closed.
    const char* headers[] = {
        "<!--\npaper: B7\n-->",
        "<!--\npaper: 5x5\n-->",
        "<!--\norientation: sideways\n-->",
        "<!--\nmargins: 1 2 3\n-->",
        "<!--\nmargins: -1\n-->",
        "<!--\ncolour: red\n-->",
        "<!--\nthis is a comment\n-->",
        "<!--\npaper: 140x140\nmargins: 70\n-->",
        "<!--\npaper: A4\n",
    };
    for (const char* header : headers) {
        SCOPED_TRACE(header);
        auto doc = TemplateDocument::parse(QString::fromUtf8(header) + QStringLiteral("<p>x</p>"));
        EXPECT_FALSE(doc);
        EXPECT_TRUE(doc.message().startsWith(QStringLiteral("سطر "))) << doc.message().toStdString();
    }
}

// The printed text of a shipped template for one answer with the given fields.
QString shippedAnswer(TemplateKind kind, const TemplateRecord& answer)
{
    // The answer goes in as the only row of the "answers" list with no document fields. The result
    // is read as plain text, so the checks see what prints and not the markup.
    TemplateData data;
    data.lists.insert(QStringLiteral("answers"), {answer});
    QTextDocument text;
    text.setHtml(render(TemplateStore::shippedSource(kind), data));
    return text.toPlainText();
}

TEST(ShippedTemplates, AnUnknownAgeOrWeekLeavesOutItsLabel)
{
    // Known gives age 28 and the two week measurements 11 and 12. Unknown gives age "0", which
    // conditions treat as empty like the blank week fields, and leaves bpd2 out altogether. CRL 45
    // is known in both, so its line must still print.
    const TemplateRecord known = {{"sen", "28"}, {"crl1", "45"}, {"crl2", "11"}, {"bpd1", "20"}, {"bpd2", "12"},
                                  {"g_w", "12"}, {"g_day", "3"}, {"radif", "77"}};
    const TemplateRecord unknown = {{"sen", "0"}, {"crl1", "45"}, {"crl2", ""}, {"bpd1", ""}, {"g_w", ""},
                                    {"g_day", ""}, {"radif", "77"}};

    const QString pregnancy = shippedAnswer(TemplateKind::PregnancyAnswer, known);
    EXPECT_TRUE(pregnancy.contains(QStringLiteral("سن: 28"))) << pregnancy.toStdString();
    EXPECT_TRUE(pregnancy.contains(QStringLiteral("GA: 11 weeks")));
    EXPECT_TRUE(pregnancy.contains(QStringLiteral("GA: 12 weeks")));
    EXPECT_TRUE(pregnancy.contains(QStringLiteral("12 W")));
    EXPECT_TRUE(pregnancy.contains(QStringLiteral("3 Day")));

    const QString blank = shippedAnswer(TemplateKind::PregnancyAnswer, unknown);
    EXPECT_TRUE(blank.contains(QStringLiteral("CRL = 45"))) << blank.toStdString();
    EXPECT_FALSE(blank.contains(QStringLiteral("GA:")));
    EXPECT_FALSE(blank.contains(QStringLiteral("weeks")));
    EXPECT_FALSE(blank.contains(QStringLiteral("سن:")));
    EXPECT_FALSE(blank.contains(QStringLiteral(" W")));
    EXPECT_FALSE(blank.contains(QStringLiteral("Day")));

    EXPECT_TRUE(shippedAnswer(TemplateKind::Answer, known).contains(QStringLiteral("سن: 28")));
    const QString answer = shippedAnswer(TemplateKind::Answer, unknown);
    EXPECT_FALSE(answer.contains(QStringLiteral("سن:"))) << answer.toStdString();
    EXPECT_TRUE(answer.contains(QStringLiteral("شماره نسخه: 77")));

    // The admission ticket too.
    for (const auto& [age, shown] : {std::pair{"34", true}, {"0", false}, {"", false}}) {
        // The ticket's age label shows for "34" and is dropped for both "0" and an empty age.
        TemplateData ticket;
        ticket.fields = {{"bimar", "Mina"}, {"sen", age}};
        QTextDocument text;
        text.setHtml(render(TemplateStore::shippedSource(TemplateKind::Ticket), ticket));
        EXPECT_EQ(text.toPlainText().contains(QStringLiteral("سن:")), shown) << age;
    }
}

}  // namespace
