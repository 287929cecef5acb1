// Resource ids of the overlay's pictures: shared by the overlay's button table and the program's
// resource script, so plain definitions only.
#pragma once

#define IDB_OVERLAY_MENU 310
#define IDB_OVERLAY_MAP 311
#define IDB_OVERLAY_BACK 314
#define IDB_OVERLAY_BACK_PRESSED 315
// The four main menu entries, normal and pressed: 316 + 2i and 317 + 2i.
#define IDB_OVERLAY_CONTINUE 316
#define IDB_OVERLAY_CONTINUE_PRESSED 317
#define IDB_OVERLAY_NEW_GAME 318
#define IDB_OVERLAY_NEW_GAME_PRESSED 319
#define IDB_OVERLAY_OPTION 320
#define IDB_OVERLAY_OPTION_PRESSED 321
#define IDB_OVERLAY_HELP 322
#define IDB_OVERLAY_HELP_PRESSED 323
#define IDB_OVERLAY_LEFT 326
#define IDB_OVERLAY_LEFT_PRESSED 327
#define IDB_OVERLAY_RIGHT 328
#define IDB_OVERLAY_RIGHT_PRESSED 329
// Option rows: vibration (a switch), quality (three steps) and speed (four steps).
#define IDB_OVERLAY_VIBRATION_ROW 330
#define IDB_OVERLAY_VIBRATION_OFF 331
#define IDB_OVERLAY_QUALITY_ROW 332
#define IDB_OVERLAY_QUALITY_BAR 333
#define IDB_OVERLAY_SPEED_ROW 334
#define IDB_OVERLAY_SPEED_BAR 335
#define IDB_OVERLAY_HOW_TO 336
#define IDB_OVERLAY_MIX 337
