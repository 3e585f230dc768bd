#pragma once

#include <QString>

class QWidget;

// The platform's yes/no box of the tariff commands, with the caption given; true only for "بله".
bool askTariffQuestion(QWidget* parent, const QString& caption, const QString& question);
