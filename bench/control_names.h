// What screen readers call the window's controls, in the window's own language: each edit and
// spin edit by the title of its row and its part in the row («проверка фразы в диапазоне: от»),
// each ">" button by its row's operation («Анаграмма»), Memo2 by what it shows. The titles are
// the rows' labels as they stand; each label becomes the buddy of the first control of its row,
// so that readers also find the label that names it.
#pragma once

class QWidget;

// Names the controls among form's children by their object names.
void nameControls(QWidget& form);
