#pragma once

// The main context's former home; include mainwindow/maincontext.h instead.
#include "mainwindow/maincontext.h"
