#pragma once

// The device-status records: the short form that works before sign-in and the full form.
#include "nas_sdk/struct/json.h"

#include <QString>

#include <variant>

// What both forms of the device record hold and do; `Record` is the form,
// which names itself (`variant`) and lists its fields in order (`forEachField`).
template <class Record>
struct SdkDeviceStatus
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

    // Tolerant: a value that is not an object reads as {}.
    static Record fromJson(const Json &json);
    Json toJson() const;
    QString toString() const; // "SdkDeviceEntity.<variant>(nasSN: ..., ...)"

    // The shared fields in the order of the JSON and text forms: (name, JSON
    // key, member). The short form puts isStable between the two runs.
    template <class Self, class Visitor>
    static void forEachIdentityField(Self &r, Visitor &visit);
    template <class Self, class Visitor>
    static void forEachFirmwareField(Self &r, Visitor &visit);

    friend bool operator==(const SdkDeviceStatus &, const SdkDeviceStatus &) = default;
};

template <class Record>
size_t qHash(const SdkDeviceStatus<Record> &status, size_t seed = 0);

struct SdkSimpleSystemStatus : SdkDeviceStatus<SdkSimpleSystemStatus>
{
    static constexpr const char *variant = "simpleSystemStatus";

    bool isStable = false;
    QString updatingTaskId;
    bool diskFail = false;
    bool diskInit = false;

    template <class Self, class Visitor>
    static void forEachField(Self &r, Visitor &&visit);

    friend bool operator==(const SdkSimpleSystemStatus &, const SdkSimpleSystemStatus &) = default;
};

struct SdkSystemStatus : SdkDeviceStatus<SdkSystemStatus>
{
    static constexpr const char *variant = "systemStatus";

    QString uptime;
    bool isLogined = false;
    qint64 uptimeTotalSeconds = -1;

    template <class Self, class Visitor>
    static void forEachField(Self &r, Visitor &&visit);

    friend bool operator==(const SdkSystemStatus &, const SdkSystemStatus &) = default;
};

// The device record: one of the two forms.
using SdkDeviceEntity = std::variant<SdkSimpleSystemStatus, SdkSystemStatus>;

template <class Record>
template <class Self, class Visitor>
void SdkDeviceStatus<Record>::forEachIdentityField(Self &r, Visitor &visit)
{
    visit("nasSN", "nas_sn", r.nasSN);
    visit("adminPhone", "admin_phone", r.adminPhone);
    visit("nasModel", "nas_model", r.nasModel);
    visit("nasStatus", "status", r.nasStatus);
}

template <class Record>
template <class Self, class Visitor>
void SdkDeviceStatus<Record>::forEachFirmwareField(Self &r, Visitor &visit)
{
    visit("firmwareVersion", "firmware_version", r.firmwareVersion);
    visit("version", "version", r.version);
    visit("slotNum", "slot_num", r.slotNum);
    visit("slotUsedNum", "slot_used_num", r.slotUsedNum);
    visit("nasRegistered", "nas_registered", r.nasRegistered);
    visit("registerTime", "register_time", r.registerTime);
    visit("firmwareVersionNo", "firmware_version_no", r.firmwareVersionNo);
    visit("isVPS", "isVPS", r.isVPS);
}

template <class Self, class Visitor>
void SdkSimpleSystemStatus::forEachField(Self &r, Visitor &&visit)
{
    forEachIdentityField(r, visit);
    visit("isStable", "is_stable", r.isStable);
    forEachFirmwareField(r, visit);
    visit("updatingTaskId", "updating_task_id", r.updatingTaskId);
    visit("diskFail", "disk_fail", r.diskFail);
    visit("diskInit", "disk_init", r.diskInit);
}

template <class Self, class Visitor>
void SdkSystemStatus::forEachField(Self &r, Visitor &&visit)
{
    forEachIdentityField(r, visit);
    forEachFirmwareField(r, visit);
    visit("uptime", "uptime", r.uptime);
    visit("isLogined", "isLogined", r.isLogined);
    visit("uptimeTotalSeconds", "uptime_total_seconds", r.uptimeTotalSeconds);
}
