#include "sonorell/ui/layouts.h"

namespace sonorell::ui {

MainLayout ComputeMainLayout(double W, double H) {
    MainLayout l{};
    l.listWidth = W - 1235;
    l.listHeight = H - 3320;
    l.frame1Top = l.frame3Top = H - 3190;
    // Frame3 is 1240 high (its third row holds cmbJobs); Frame4 follows it
    // 60 below, and ends 80 above Frame2.
    l.frame4Top = H - 1890;
    l.frame2Top = H - 1180;
    l.frame2Width = W - 3120;
    l.pathWidth = l.frame2Width - 640;
    l.browseLeft = l.frame2Width - 480;
    l.buttonLeft = W - 1095;
    return l;
}

TagLayout ComputeTagLayout(double W) {
    TagLayout l{};
    l.frameWidth = W - 245;
    l.fieldWidth = l.frameWidth - 985;
    l.okLeft = W / 2 - 1400;
    l.cancelLeft = W / 2 + 60;
    return l;
}

}  // namespace sonorell::ui
