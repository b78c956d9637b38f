-- CameraPlaneView: the ground area a camera sees, through a camera 10 units above the origin
-- looking straight down with a 90 degree view, so it sees a 20 x 20 square of the ground.
local api = require("ScriptApi")

local function DownCamera()
    local cam = GameObject("ApiPlaneCamera"):AddComponent(Camera)
    cam.transform.position = Vector3(0, 10, 0)
    cam.transform.eulerAngles = Vector3(90, 0, 0)
    cam.fieldOfView = 90
    cam.aspect = 1
    return cam
end
local function View()
    local v = GameObject("ApiPlaneView"):AddComponent(CameraPlaneView)
    v.viewCamera = DownCamera()
    return v
end
local function NearCorner(c, x, z, what)
    api.Near(c.x, x, what .. ".x")
    api.Near(c.y, 0, what .. ".y")
    api.Near(c.z, z, what .. ".z")
end

return {
    class = "CameraPlaneView",
    instance = function() return View() end,
    statics = {
        GetPlaneCorners = function(C)
            local cam = DownCamera()
            local ok, corners = C.GetPlaneCorners(Plane(Vector3.up, Vector3.zero), cam)
            api.Eq(ok, true)
            NearCorner(corners[1], -10, -10, "bottom left")
            NearCorner(corners[3], 10, 10, "top right")
            cam.transform.eulerAngles = Vector3(0, 0, 0)  -- at the horizon
            ok, corners = C.GetPlaneCorners(Vector3.up, Vector3.zero, cam)
            api.Eq(ok, false, "the upper rays miss")
            api.Eq(corners[3], Vector3.zero)
            api.Eq(corners[4], Vector3.zero)
        end,
        GetRayPlaneIntersection = function(C)
            local ok, hit = C.GetRayPlaneIntersection(Plane(Vector3.up, Vector3.zero), Ray(Vector3(1, 4, 2), Vector3(0, -1, 0)))
            api.Eq(ok, true)
            api.Eq(hit, Vector3(1, 0, 2))
            ok, hit = C.GetRayPlaneIntersection(Vector3.up, Vector3.zero, Ray(Vector3(0, 1, 0), Vector3(1, 0, 0)))
            api.Eq(ok, false, "a parallel ray")
            api.Eq(hit, Vector3.zero)
        end,
    },
    methods = {
        UpdateCorners = function(v)
            local corners = v:UpdateCorners()
            api.Eq(#corners, 4)
            NearCorner(corners[2], 10, -10, "bottom right")
            NearCorner(v.corners[4], -10, 10, "top left")
        end,
        IsPointInPolygon = function(v)
            v:UpdateCorners()
            api.Eq(v:IsPointInPolygon(Vector3(5, 30, 5)), true, "inside, whatever its height")
            api.Eq(v:IsPointInPolygon(Vector3(11, 0, 0)), false, "outside")
            api.Eq(v:IsPointInPolygon(Vector3(0, 0, 0), {}), false, "an empty polygon")
            api.Eq(v:IsPointInPolygon(Vector3(0.5, 0, 0.5), {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(1, 0, 1)}), true)
        end,
    },
    fields = {
        viewCamera = {"rw"},
        planePoint = {"rw", function(v) api.Eq(v.planePoint, Vector3.zero) end},
        corners = {"rw", function(v)
            v.corners = {Vector3(0, 0, 0), Vector3(2, 0, 0), Vector3(2, 0, 2), Vector3(0, 0, 2)}
            api.Eq(v:IsPointInPolygon(Vector3(1, 0, 1)), true, "the corners given")
        end},
    },
}
