#pragma once

#include "nas_sdk/download/task/task_error.h"

#include <exception>
#include <string>

// Carries a transfer error kind through code that throws; its text is the kind's name.
class TaskException : public std::exception
{
public:
    explicit TaskException(TaskError error) : m_error(error), m_text(error.toString().toStdString()) {}

    TaskError error() const { return m_error; }
    QString toString() const { return m_error.toString(); }
    const char *what() const noexcept override { return m_text.c_str(); }

private:
    TaskError m_error;
    std::string m_text;
};
