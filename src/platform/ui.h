#pragma once
// UI widgets as components on ordinary scene objects: canvases, rectangles, labels, images,
// buttons, panel groups and a one-line text field, plus the pointer event routing that delivers
// presses and drags to them. Everything here is plain state that works headless; the renderer
// only draws it (VisitCanvas gives it the draw order and effective alpha).
//
// One header for all of it; each part has its own:
//   ui_layout.h     rectangles, canvases and their scaling, world-to-canvas points
//   ui_rich_text.h  colours and rich-text markup
//   ui_widgets.h    graphics, labels, images, panel groups, buttons, text fields
//   ui_events.h     pointer events, their handlers and the event system
//   ui_canvas.h     canvases in draw order and the walk over their graphics
#include "platform/ui_canvas.h"
#include "platform/ui_events.h"
#include "platform/ui_layout.h"
#include "platform/ui_rich_text.h"
#include "platform/ui_widgets.h"
