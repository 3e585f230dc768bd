#pragma once

#include <QWidget>

// The answers tab of the reception form (pasokh_r). Empty for now: the answers screen is built
// into this page, so it grows here and not in the reception form.
class AnswerPageHost : public QWidget {
    Q_OBJECT
public:
    explicit AnswerPageHost(QWidget* parent = nullptr);
};
