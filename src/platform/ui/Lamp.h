#pragma once
// A push button that only shows a state (a lamp, as the original dialogs drew them): flat, never the default
// button, takes no focus, so neither Tab nor Enter reaches it. IsLamp tells such a button from a real one.

class QPushButton;
class QWidget;

void MakeLamp(QPushButton* button);
bool IsLamp(const QWidget* w);
