#pragma once
// The mission camera's message numbers and its shake request: what the world, the units and the
// effects send the camera state task (interface/camera/camstate.h) without knowing its record.
#include <cstdint>

#include "engine/math/vecmath.h"

// Messages to the camera state task. "p1 -> int" means p1 points at the value.
constexpr int32_t SGM_CAMERA_ZOOM_DELTA = 1574;      // p1 -> int: zoom += it; no automatic zoom
constexpr int32_t SGM_CAMERA_ROTATE = 1575;          // p1 -> int dx, p2 -> int dy: orbit or look
constexpr int32_t SGM_CAMERA_SET_PITCH = 1576;       // p1 -> float
constexpr int32_t SGM_CAMERA_SET_YAW = 1577;         // p1 -> float
constexpr int32_t SGM_CAMERA_SCROLL = 1578;          // p1 -> int dx, p2 -> int dy: free mode, pan
constexpr int32_t SGM_CAMERA_FOCUS_UNIT = 1579;      // p1 a unit id: its group's camera is current
constexpr int32_t SGM_CAMERA_NEXT_GROUP = 1580;      // regroup, the next group's camera is current
constexpr int32_t SGM_CAMERA_AUTO_ZOOM = 1581;
constexpr int32_t SGM_CAMERA_ZOOM_OUT_STEP = 1582;
constexpr int32_t SGM_CAMERA_ZOOM_IN_STEP = 1583;
constexpr int32_t SGM_CAMERA_FREE_LOOK = 1584;       // p1 1 on, else off; follow behind off
constexpr int32_t SGM_CAMERA_VIEW_DIRECTION = 1585;  // p1 1-9, as the keypad lies
constexpr int32_t SGM_CAMERA_TOGGLE_FOLLOW_BEHIND = 1586;
constexpr int32_t SGM_CAMERA_TAKE_OBJECT_POSE = 1587;
constexpr int32_t SGM_CAMERA_TAKE_OBJECT_POSE_2 = 1588;  // the same
constexpr int32_t SGM_CAMERA_TERRAIN_CLEARANCE = 1589;  // p1 1 keeps the camera off the ground
constexpr int32_t SGM_CAMERA_FREEZE = 1590;          // p1 1: another takes the view, else back
constexpr int32_t SGM_CAMERA_SHAKE = 1591;           // p1 -> VNCAMERA_SHAKE_REQUEST
constexpr int32_t SGM_CAMERA_GET_VIEWS = 1592;       // p1 -> VNCAMERA_VIEWS VNCAMERA_VIEW records
constexpr int32_t SGM_CAMERA_GET_ANGLES = 1593;      // the current view's angles (3 floats), or 0
constexpr int32_t SGM_CAMERA_SET_ANGLES = 1594;      // p1 -> 3 floats
constexpr int32_t SGM_CAMERA_SET_PLAYER = 1595;      // p1 the VNPLAYER viewed
constexpr int32_t SGM_CAMERA_GET_PLAYER = 1596;
constexpr int32_t SGM_CAMERA_FREE = 1597;            // p1 1 enters free mode, else resumes
constexpr int32_t SGM_CAMERA_SAVE_STATE = 1598;      // the current pose to "CameraState"
constexpr int32_t SGM_CAMERA_LOAD_STATE = 1599;      // the pose of "CameraState", in free mode
constexpr int32_t SGM_CAMERA_RESUME = 1600;          // back to following, blended
constexpr int32_t SGM_CAMERA_VIEW_FROM_MATRIX = 1601;  // p1 -> 16 floats, a camera's world matrix

// Messages to a camera motion task (the state task sends them).
constexpr int32_t SGM_CAMMOTION_SET_TARGET = 1555;   // p1 -> target, p2 -> yaw and pitch
constexpr int32_t SGM_CAMMOTION_HOLD = 1556;         // p1 != 0: the target is where it stands
constexpr int32_t SGM_CAMMOTION_UPDATE = 1557;
constexpr int32_t SGM_CAMMOTION_RAISE = 1558;        // p1 -> int: target z -= it
constexpr int32_t SGM_CAMMOTION_ORBIT = 1559;        // p1 -> int dx, p2 -> int dy
constexpr int32_t SGM_CAMMOTION_LOOK = 1560;         // p1 -> int dx, p2 -> int dy
constexpr int32_t SGM_CAMMOTION_SET_PITCH = 1561;    // p1 -> float
constexpr int32_t SGM_CAMMOTION_SET_YAW = 1562;      // p1 -> float
constexpr int32_t SGM_CAMMOTION_PAN = 1563;          // p1 -> int dx, p2 -> int dy
constexpr int32_t SGM_CAMMOTION_VIEW_DIRECTION = 1564;  // p1 1-9
constexpr int32_t SGM_CAMMOTION_TAKE_OBJECT_POSE = 1565;
constexpr int32_t SGM_CAMMOTION_SET_POSE = 1566;     // p1 -> target, p2 -> wanted angles
constexpr int32_t SGM_CAMMOTION_GET_POSE = 1567;     // p1 -> VNCAMERA_POSE
constexpr int32_t SGM_CAMMOTION_GET_VIEW = 1568;     // p1 -> VNCAMERA_VIEW
constexpr int32_t SGM_CAMMOTION_GET_ANGLES = 1569;   // the applied angles
constexpr int32_t SGM_CAMMOTION_SET_ANGLES = 1570;   // p1 -> 3 floats
constexpr int32_t SGM_CAMMOTION_GET_STATE = 1571;    // its VNCAMERA_MOTION
constexpr int32_t SGM_CAMMOTION_BLEND_FROM_OBJECT = 1572;
constexpr int32_t SGM_CAMMOTION_VIEW_FROM_MATRIX = 1573;  // p1 -> 16 floats

struct VNCAMERA_SHAKE_REQUEST {
  SPW_VECTOR vCentre;
  float fMagnitude;   // hundredths of a radian
  float fDuration;    // seconds
  int32_t bFade;      // 1: after the duration it runs down by the frame time
  float fRadius;
  uint32_t dwEdgePercent;  // the share of the magnitude left at the radius
};
