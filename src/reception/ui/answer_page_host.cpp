/*
 * Names the page pasokh_r and gives it an empty vertical layout.
 */
#include "reception/ui/answer_page_host.h"

#include <QVBoxLayout>

AnswerPageHost::AnswerPageHost(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pasokh_r"));
    new QVBoxLayout(this);
}
