#include "params/ParamGlobals.h"

std::array<std::string, 5> g_strOnlineParaIds{"Pn000", "Pn100", "Pn101", "Pn102", "Pn103"};
std::atomic<int> g_nOnlineEditPaintState{0};
QRect g_rcOnlineEditFull;
