#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QRect>

#include "ui/paint/frame_layout.h"

namespace quorvane {

class CAlphWnd;
class CDicWnd;
class CDlgWnd;
class CResultWnd;
class CShowResWnd;
class rDataDlg;

inline constexpr const char* kFrameCaption =
    "Обнаружение фрагментов и разбиение последовательности на серии идентичных фрагментов (образец задан).";

/**
 * The main window: menu, accelerators, the five panes and the control panel, laid out on every
 * resize of its client area. It only lays out and wires; the panes and the panel do the work.
 */
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    /** Creates the panes, the alphabet, the default geometry and the control panel, in that order. */
    bool Create();

    CAlphWnd* AlphabetPane() const { return m_alphabet; }
    CDicWnd* DictionaryPane() const { return m_dictionary; }
    CDlgWnd* PanelHolder() const { return m_holder; }
    CResultWnd* ResultsPane() const { return m_results; }
    CShowResWnd* SummaryPane() const { return m_summary; }
    rDataDlg* ControlPanel() const { return m_panel; }
    /** The panel registers itself when made and clears the reference when destroyed. */
    void SetControlPanel(rDataDlg* panel) { m_panel = panel; }
    /** The panel's outer rectangle, taken when it was created. */
    QRect PanelRect;
    /** The layout the panel was made from: 135, 134, 132 or 130. */
    int PanelTemplateId = 0;

    /** Places every pane for a client area of cx x cy. */
    void LayOut(int cx, int cy);
    /** The results view: results and summary shown, alphabet and dictionary hidden. */
    void ShowResultsView();
    /** The selection view: alphabet and dictionary shown, results and summary hidden. */
    void ShowSelectionView();
    void ShowAbout();

private:
    void CreateMenu();
    void CreateControlPanel(int screenW, int screenH);

    QWidget* m_client = nullptr;
    CAlphWnd* m_alphabet = nullptr;
    CDicWnd* m_dictionary = nullptr;
    CDlgWnd* m_holder = nullptr;
    CResultWnd* m_results = nullptr;
    CShowResWnd* m_summary = nullptr;
    rDataDlg* m_panel = nullptr;
};

/** The frame the application makes. */
class CMainFrame_Div : public CMainFrame {
    Q_OBJECT
public:
    CMainFrame_Div() = default;
};

/** The one main frame, set as soon as it is made and before its window exists; nullptr before and after. */
CMainFrame* MainFrame();
void SetMainFrame(CMainFrame* frame);

/** The modal About box. */
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent);
};

/**
 * Makes the frame as the program starts: creates it, places it over the whole primary screen and
 * shows it. Returns nullptr if its creation failed.
 */
CMainFrame* StartMainFrame();

}  // namespace quorvane
