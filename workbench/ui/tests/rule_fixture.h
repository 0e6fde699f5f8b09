// A headless main screen with a small project on it, for the rule editor and
// the project definition dialogs.
#pragma once

#include <cstring>
#include <string>

#include "project.h"
#include "raster/bgi.h"
#include "rule_editor.h"
#include "screen_layout.h"
#include "ui_fixture.h"

class RuleTest : public UiTest {
protected:
    // Screen first (the layout measures the fonts), then the project.
    void open(const std::string& script, int height = 480)
    {
        start(script, height);
        layout_init();
        bgi::setbkcolor(8);
        bgi::cleardevice();
        Xrg = Yrg = Reg = 0;
    }

    // Inputs with three terms, outputs with two; rule r uses term r % 3 on
    // input 0 and r % 2 on output 0, nothing else.
    static void make_project(int inputs, int outputs, int rules)
    {
        define_project("TEST", inputs, outputs);
        for (int k = 0; k < inputs; ++k) {
            prj.usembi[k] = 3;
            for (int t = 0; t < 3; ++t) set_name(prj.eing_mbf[k][t], sizeof prj.eing_mbf[k][t], mbfstd[2][t]);
        }
        for (int o = 0; o < outputs; ++o) {
            prj.usembo[o] = 2;
            for (int t = 0; t < 2; ++t) set_name(prj.ausg_mbf[o][t], sizeof prj.ausg_mbf[o][t], mbfstd[1][t]);
        }
        for (int r = 0; r < rules; ++r) {
            add_rule();
            prj.usebase[r][0] = static_cast<signed char>(r % 3);
            prj.usebase[r][MAX_INPUTS] = static_cast<signed char>(r % 2);
        }
        prj.ModWFlg = prj.ModUFlg = 0;
    }

    static void draw(int scroll = 0)
    {
        graph_einaus();
        graph_regeln(scroll, 1);
    }

    // Pixels of a colour in x1, y1 .. x2, y2 (inclusive).
    static int ink(int x1, int y1, int x2, int y2, int colour)
    {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += bgi::getpixel(x, y) == colour;
        return n;
    }

    // The same strictly inside a matrix cell (the grid and the cursor not counted).
    static int cell_ink(int column, int row, int colour = 5)
    {
        return ink(XSR + column * XG + 2, YST + row * YG + 2, XSR + (column + 1) * XG - 2, YST + (row + 1) * YG - 2,
                   colour);
    }

    // The pixels of a rectangle, for comparing two drawings.
    static std::string area(int x1, int y1, int x2, int y2)
    {
        std::string s;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) s += static_cast<char>(bgi::getpixel(x, y));
        return s;
    }

    static std::string matrix_area()
    {
        return area(XSR - 5, YST - 22, XSR + 10 * XG + 5, YST + (prj.useinp + prj.useout) * YG + 20);
    }
};
