#ifndef UI_VIEWS_WINDOW_HIT_TEST_H_
#define UI_VIEWS_WINDOW_HIT_TEST_H_

// Where in a window a point lies; the frame view answers, and the window
// moves or resizes itself for the caption and edge codes.
enum HitTestCompat {
  HTERROR = -2,
  HTTRANSPARENT = -1,
  HTNOWHERE = 0,
  HTCLIENT = 1,
  HTCAPTION = 2,
  HTSYSMENU = 3,
  HTGROWBOX = 4,
  HTMENU = 5,
  HTHSCROLL = 6,
  HTVSCROLL = 7,
  HTMINBUTTON = 8,
  HTMAXBUTTON = 9,
  HTLEFT = 10,
  HTRIGHT = 11,
  HTTOP = 12,
  HTTOPLEFT = 13,
  HTTOPRIGHT = 14,
  HTBOTTOM = 15,
  HTBOTTOMLEFT = 16,
  HTBOTTOMRIGHT = 17,
  HTBORDER = 18,
  HTCLOSE = 20,
  HTHELP = 21,
};

#endif  // UI_VIEWS_WINDOW_HIT_TEST_H_
