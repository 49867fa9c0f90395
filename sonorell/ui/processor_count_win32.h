// How many processors this machine runs programs on: the most files the
// main window offers to work on at once.
#pragma once

namespace sonorell::ui {

// Every active processor of every processor group; at least 1.
int ProcessorCount();

}  // namespace sonorell::ui
