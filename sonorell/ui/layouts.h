// The resize rules of Sonorell's main window and tag options dialog, in
// twips, apart from any window system.
#pragma once

namespace sonorell::ui {

struct TwipsRect {
    double left = 0, top = 0, width = 0, height = 0;
};

// The main window's smallest outer size.
constexpr double kMainMinWidth = 6135;
constexpr double kMainMinHeight = 5370;

// What the main window's layout sets for an outer size W x H (already at
// least the minimum). Positions are within each control's container.
struct MainLayout {
    double listWidth, listHeight;   // lvMp3
    double frame1Top, frame3Top;    // Frame1, Frame3
    double frame4Top;               // Frame4
    double frame2Top, frame2Width;  // Frame2
    double pathWidth;               // txtPath in Frame2
    double browseLeft;              // Command1 in Frame2
    double buttonLeft;              // the right-hand button column
};

MainLayout ComputeMainLayout(double outerWidth, double outerHeight);

// The tag options dialog: only its width may change.
constexpr double kTagMinWidth = 4845;
constexpr double kTagHeight = 4905;

struct TagLayout {
    double frameWidth;  // Frame1 and Frame2
    double fieldWidth;  // txtAlbum, txtArtist, txtComment, txtYear, cmbGenre
    double okLeft, cancelLeft;
};

TagLayout ComputeTagLayout(double outerWidth);

}  // namespace sonorell::ui
