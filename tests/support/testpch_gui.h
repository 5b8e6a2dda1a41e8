// Precompiled for the widget tests: the core set and the widgets they use.
#pragma once

#include "testpch.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QWidget>
