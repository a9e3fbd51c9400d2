#pragma once

// The device-status records: the short form that works before sign-in and the full form.
#include "nas_sdk/struct/json.h"

#include <QString>

#include <variant>

struct SdkSimpleSystemStatus
{
    QString nasSN;
    QString adminPhone;
    QString nasModel;
    qint64 nasStatus = -1;
    bool isStable = false;
    QString firmwareVersion;
    QString version;
    qint64 slotNum = -1;
    qint64 slotUsedNum = -1;
    bool nasRegistered = false;
    QString registerTime;
    QString firmwareVersionNo;
    bool isVPS = false;
    QString updatingTaskId;
    bool diskFail = false;
    bool diskInit = false;

    // Tolerant: a value that is not an object reads as {}.
    static SdkSimpleSystemStatus fromJson(const Json &json);
    Json toJson() const;
    QString toString() const; // "SdkDeviceEntity.simpleSystemStatus(nasSN: ..., ...)"

    template <class Record, class Visitor>
    static void forEachField(Record &record, Visitor &&visit);

    friend bool operator==(const SdkSimpleSystemStatus &, const SdkSimpleSystemStatus &) = default;
};
size_t qHash(const SdkSimpleSystemStatus &status, size_t seed = 0);

struct SdkSystemStatus
{
    QString nasSN;
    QString adminPhone;
    QString nasModel;
    qint64 nasStatus = -1;
    QString firmwareVersion;
    QString version;
    qint64 slotNum = -1;
    qint64 slotUsedNum = -1;
    bool nasRegistered = false;
    QString registerTime;
    QString firmwareVersionNo;
    bool isVPS = false;
    QString uptime;
    bool isLogined = false;
    qint64 uptimeTotalSeconds = -1;

    static SdkSystemStatus fromJson(const Json &json);
    Json toJson() const;
    QString toString() const; // "SdkDeviceEntity.systemStatus(nasSN: ..., ...)"

    template <class Record, class Visitor>
    static void forEachField(Record &record, Visitor &&visit);

    friend bool operator==(const SdkSystemStatus &, const SdkSystemStatus &) = default;
};
size_t qHash(const SdkSystemStatus &status, size_t seed = 0);

// The device record: one of the two forms.
using SdkDeviceEntity = std::variant<SdkSimpleSystemStatus, SdkSystemStatus>;

// Fields in the order of the record's JSON and text form: (name, JSON key, member).
template <class Record, class Visitor>
void SdkSimpleSystemStatus::forEachField(Record &r, Visitor &&visit)
{
    visit("nasSN", "nas_sn", r.nasSN);
    visit("adminPhone", "admin_phone", r.adminPhone);
    visit("nasModel", "nas_model", r.nasModel);
    visit("nasStatus", "status", r.nasStatus);
    visit("isStable", "is_stable", r.isStable);
    visit("firmwareVersion", "firmware_version", r.firmwareVersion);
    visit("version", "version", r.version);
    visit("slotNum", "slot_num", r.slotNum);
    visit("slotUsedNum", "slot_used_num", r.slotUsedNum);
    visit("nasRegistered", "nas_registered", r.nasRegistered);
    visit("registerTime", "register_time", r.registerTime);
    visit("firmwareVersionNo", "firmware_version_no", r.firmwareVersionNo);
    visit("isVPS", "isVPS", r.isVPS);
    visit("updatingTaskId", "updating_task_id", r.updatingTaskId);
    visit("diskFail", "disk_fail", r.diskFail);
    visit("diskInit", "disk_init", r.diskInit);
}

template <class Record, class Visitor>
void SdkSystemStatus::forEachField(Record &r, Visitor &&visit)
{
    visit("nasSN", "nas_sn", r.nasSN);
    visit("adminPhone", "admin_phone", r.adminPhone);
    visit("nasModel", "nas_model", r.nasModel);
    visit("nasStatus", "status", r.nasStatus);
    visit("firmwareVersion", "firmware_version", r.firmwareVersion);
    visit("version", "version", r.version);
    visit("slotNum", "slot_num", r.slotNum);
    visit("slotUsedNum", "slot_used_num", r.slotUsedNum);
    visit("nasRegistered", "nas_registered", r.nasRegistered);
    visit("registerTime", "register_time", r.registerTime);
    visit("firmwareVersionNo", "firmware_version_no", r.firmwareVersionNo);
    visit("isVPS", "isVPS", r.isVPS);
    visit("uptime", "uptime", r.uptime);
    visit("isLogined", "isLogined", r.isLogined);
    visit("uptimeTotalSeconds", "uptime_total_seconds", r.uptimeTotalSeconds);
}
