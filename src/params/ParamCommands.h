#pragma once
// The two menu commands of parameter editing, as the main frame wires them:
//   frame->SetCommandHandler(32866, [] { OnEditParameter(); });
//   frame->SetCommandHandler(32867, [frame] { OnEditOnlineParameter(frame, frame->m_pOnlineParaEditDlg); });

class QWidget;
class COnlineParaEditDlg;

// Edit Parameter (32866): a fresh parameter editor, run modally with no parent; its result is not used.
void OnEditParameter();

// Edit Online Parameter (32867): nothing while the slot holds the online editor; otherwise creates it with
// the frame as parent, enters it in the slot (under the exchange lock) and shows it. The editor clears the
// slot (under the lock) and deletes itself when it closes.
void OnEditOnlineParameter(QWidget* frame, COnlineParaEditDlg*& slot);
