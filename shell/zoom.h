// Zoom of the canvas and the status-bar slider arithmetic (slider 0..1000,
// centre 500 = 100 %).
#pragma once

constexpr int ZOOM_MIN = 10;
constexpr int ZOOM_MAX = 500;

int ZoomPosToPercent(int pos);
int ZoomPercentToPos(int percent);
// New zoom after a slider notification with a scroll code (0 line left, 1 line
// right, 2 page left, 3 page right, 5 thumb track, 6 left end, 7 right end).
int ZoomAfterSlider(int code, int zoom, int pos);
