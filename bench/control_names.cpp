#include "bench/control_names.h"

#include <QLabel>
#include <QString>
#include <QWidget>

namespace {

// A control, the label that titles its row, and its part in the row (none for a button, which
// runs the row's operation, or for an edit that its label names alone).
struct Named {
  const char* control;
  const char* label;
  const char* part;
};

const Named kNames[] = {
    {"e1", "Label1", nullptr},
    {"e2", "Label2", nullptr},
    {"e3", "Label3", nullptr},
    {"Edit2", "Label17", "текст"},
    {"Edit3", "Label17", "фраза"},
    {"Edit4", "Label17", "замена"},
    {"Button5", "Label17", nullptr},
    {"Edit24", "Label18", "текст"},
    {"Button19", "Label18", nullptr},
    {"Edit25", "Label19", "текст"},
    {"Button20", "Label19", nullptr},
    {"Edit26", "Label20", "текст"},
    {"Button21", "Label20", nullptr},
    {"Edit27", "Label21", "текст"},
    {"Button22", "Label21", nullptr},
    {"Edit28", "Label22", "маска"},
    {"Edit29", "Label22", "слово"},
    {"Button26", "Label22", nullptr},
    {"Edit9", "Label9", "текст"},
    {"Button11", "Label9", nullptr},
    {"Edit10", "Label10", "текст"},
    {"Edit11", "Label10", "буквы"},
    {"Button12", "Label10", nullptr},
    {"Edit1", "Label4", "текст"},
    {"Edit30", "Label4", "разделитель"},
    {"Button6", "Label4", nullptr},
    {"Edit5", "Label5", "текст"},
    {"Edit31", "Label5", "разделитель"},
    {"Button7", "Label5", nullptr},
    {"Edit6", "Label6", "текст"},
    {"Button8", "Label6", nullptr},
    {"Edit7", "Label7", "текст"},
    {"Button9", "Label7", nullptr},
    {"Edit8", "Label8", "текст"},
    {"Button10", "Label8", nullptr},
    {"Edit12", "Label11", "текст"},
    {"CSpinEdit1", "Label11", "количество"},
    {"Button13", "Label11", nullptr},
    {"Edit13", "Label12", "текст"},
    {"Edit18", "Label12", "фраза"},
    {"CSpinEdit2", "Label12", "от"},
    {"CSpinEdit3", "Label12", "до"},
    {"Button14", "Label12", nullptr},
    {"Edit14", "Label13", "текст"},
    {"Edit19", "Label13", "фраза"},
    {"CSpinEdit4", "Label13", "наименьшее"},
    {"CSpinEdit5", "Label13", "наибольшее"},
    {"Button15", "Label13", nullptr},
    {"Edit15", "Label14", "текст"},
    {"Edit20", "Label14", "начальная фраза"},
    {"Edit21", "Label14", "конечная фраза"},
    {"Button16", "Label14", nullptr},
    {"Edit16", "Label15", "текст"},
    {"Edit22", "Label15", "фразы"},
    {"Edit32", "Label15", "разделитель"},
    {"Button17", "Label15", nullptr},
    {"Edit17", "Label16", "первый текст"},
    {"Edit23", "Label16", "второй текст"},
    {"Button18", "Label16", nullptr},
};

// The column labels that title one edit each.
const Named kColumnBuddies[] = {
    {"Edit30", "Label23", nullptr},
    {"Edit31", "Label24", nullptr},
    {"Edit32", "Label25", nullptr},
};

// A label's caption as a name: blanks run together and trimmed, a closing colon dropped.
QString titleOf(const QLabel& label) {
  QString title = label.text().simplified();
  if (title.endsWith(QChar(':'))) title.chop(1);
  return title;
}

}  // namespace

void nameControls(QWidget& form) {
  const auto child = [&form](const char* name) {
    auto* w = form.findChild<QWidget*>(QString::fromLatin1(name));
    if (w == nullptr) qFatal("no control %s", name);
    return w;
  };
  for (const Named& n : kNames) {
    auto* label = static_cast<QLabel*>(child(n.label));
    QWidget* control = child(n.control);
    const QString title = titleOf(*label);
    control->setAccessibleName(
        n.part == nullptr ? title : title + QStringLiteral(": ") + QString::fromUtf8(n.part));
    if (label->buddy() == nullptr) label->setBuddy(control);
  }
  for (const Named& n : kColumnBuddies)
    static_cast<QLabel*>(child(n.label))->setBuddy(child(n.control));
  child("Memo2")->setAccessibleName(QStringLiteral("База вопросов и ответов"));
}
