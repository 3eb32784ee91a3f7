#pragma once
class QWidget;

// Enables or disables the data controls inside a container: plain line edits only become
// read-only (their text stays readable and selectable), the other editing controls, buttons,
// radio groups, check boxes, combo boxes and grids are enabled or disabled, the rest is left.
void HabilitaControles(QWidget* container, bool enable);
